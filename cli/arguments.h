/*
 * Sorts a command's arguments by the two lists of names it passes in, and offers lookups on the
 * result. Wrong usage surfaces as a UsageError, from the parsing itself or from requiredOption,
 * and usageFailure turns such an error into a message and the exit code to return.
 */
#pragma once

// Option parsing shared by the commands: "--name value", "--name=value" and
// bare flags; everything else is positional.

#include <QString>
#include <QStringList>
#include <map>
#include <ostream>
#include <stdexcept>

namespace qm::cli {

inline constexpr int exitOk = 0;
inline constexpr int exitFailed = 1;
inline constexpr int exitUsage = 2;
// file: the document is filed, but what it teaches (vendor use, registration
// number, reading habit) could not be stored in the settings.
inline constexpr int exitFiledNotLearned = 3;

// Writes UTF-8. Code outside this namespace needs a using declaration, since QString's own
// namespace does not lead the lookup here.
inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
    return stream << text.toStdString();
}

class UsageError final : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct ParsedArgs {
    std::map<QString, QString> options;
    QStringList flags;
    QStringList positional;
};

inline ParsedArgs parseArgs(const QStringList& args, const QStringList& valueOptions,
                            const QStringList& flagOptions) {
    ParsedArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QStringLiteral("--"))) {
            parsed.positional.append(arg);
            continue;
        }
        // Only the first equals sign splits: "--memo=a=b" gives the name "--memo" and the value
        // "a=b".
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg : arg.left(equals);
        // A flag written with "=" is not accepted here and ends as an unknown option, unless its
        // name also takes a value.
        if (flagOptions.contains(name) && equals < 0) {
            parsed.flags.append(name);
        } else if (valueOptions.contains(name)) {
            if (parsed.options.count(name)) {
                throw UsageError(name + QStringLiteral(" given twice"));
            }
            if (equals >= 0) {
                parsed.options[name] = arg.mid(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as it stands, even if it begins with "--", and the
                // increment keeps the loop from parsing it again.
                parsed.options[name] = args[++i];
            } else {
                throw UsageError(name + QStringLiteral(" needs a value"));
            }
        } else {
            throw UsageError(QStringLiteral("unknown option ") + name);
        }
    }
    return parsed;
}

inline QString requiredOption(const ParsedArgs& parsed, const QString& name) {
    const auto found = parsed.options.find(name);
    if (found == parsed.options.end()) {
        throw UsageError(name + QStringLiteral(" is required"));
    }
    return found->second;
}

// Null means the option was absent; "--name=" gives a pointer to an empty string. The pointer
// leads into `parsed`, which must outlive it.
inline const QString* optionalOption(const ParsedArgs& parsed, const QString& name) {
    const auto found = parsed.options.find(name);
    return found == parsed.options.end() ? nullptr : &found->second;
}

inline int usageFailure(std::ostream& err, const char* command, const UsageError& error,
                        const char* usage) {
    err << "quillmarsh-cli " << command << ": " << error.what() << "\nUsage: quillmarsh-cli "
        << usage << '\n';
    return exitUsage;
}

} // namespace qm::cli
