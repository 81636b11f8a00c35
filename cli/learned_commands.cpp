// quillmarsh-cli learned: the registration numbers and the vendors' habits
// learned from filings.

#include "cli/commands.h"
#include "core/base/errors.h"
#include "core/base/json_text.h"
#include "core/storage/damaged_value.h"
#include "core/storage/settings_store.h"
#include "core/vendors/learned_vendor_habits.h"
#include "core/vendors/learned_vendor_numbers.h"

#include <algorithm>
#include <ostream>

namespace qm::cli {
namespace {

// Matches the action word together with its exact argument count, opens the settings store for
// that one action and prints the result as a single JSON object. Both forget actions first
// establish that the entry is known, then print what remains, so a script needs no second call.
// Arguments that fit no branch fall past the try block in runLearned, where the usage error is
// chosen.
constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

constexpr char learnedUsage[] = R"(Usage:
  quillmarsh-cli learned list
      Prints the learned registration numbers as one JSON object, number ->
      vendor, in the order they were first learned ({} when there are none).
  quillmarsh-cli learned forget NUMBER
      Forgets one number (T and 13 digits) and prints the remaining list. Exit
      1 when the number was not learned.
  quillmarsh-cli learned habits
      Prints, for each vendor whose date or amount was corrected when filing,
      the words printed before the chosen date and amount, as one JSON object:
      vendor -> {"date": words, "amount": words} ({} when there are none).
  quillmarsh-cli learned forget-habit VENDOR
      Forgets what was learned for one vendor and prints the remaining habits.
      Exit 1 when nothing was learned for it.
)";

// {"T7120001168421":"Xserver",...}: the compact form scripts read.
QString numbersObject(const LearnedVendorNumbers& numbers) {
    // ordered_json keeps the order of the entries, as the usage text promises. Starting from
    // object() makes an empty list print {}; a default-constructed value would print null.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const LearnedVendorNumbers::Entry& entry : numbers.entries())
        json[json_text::utf8(entry.number)] = json_text::utf8(entry.vendor);
    return json_text::dump(json);
}

// {"vendor":{"date":"出庫","amount":"お支払金額"},...}
QString habitsObject(const QList<LearnedVendorHabit>& habits) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const LearnedVendorHabit& entry : habits) {
        nlohmann::ordered_json habit = nlohmann::ordered_json::object();
        // Both keys are written without testing for empty words, so a reader finds the same two
        // fields for each vendor.
        habit["date"] = json_text::utf8(entry.habit.dateWords);
        habit["amount"] = json_text::utf8(entry.habit.amountWords);
        // The key is the vendor, so a second entry for the same vendor would replace the first
        // one's habit.
        json[json_text::utf8(entry.vendor)] = std::move(habit);
    }
    return json_text::dump(json);
}

int forgetHabit(const QString& vendor, Streams io) {
    SettingsStore store;
    const QList<LearnedVendorHabit> before = loadVendorHabits(store);
    // An exact comparison with no trimming or case folding: "xserver" does not find "Xserver". It
    // is made before forgetting because the call below hands back just the remaining habits, not
    // whether one was removed.
    const bool known = std::any_of(before.begin(), before.end(),
                                   [&](const LearnedVendorHabit& h) { return h.vendor == vendor; });
    // An empty name is refused even if an entry had one, and the store is not asked to forget
    // anything.
    if (vendor.isEmpty() || !known) {
        io.err << "quillmarsh-cli learned forget-habit: nothing was learned for '"
               << vendor.toStdString() << "'\n";
        return exitFailed;
    }
    io.out << habitsObject(forgetVendorHabit(store, vendor)).toStdString() << '\n';
    return exitOk;
}

// Returns 2, so scripts can tell a mistyped command from a failed one, which returns 1.
int usageFailure(Streams io, const std::string& problem) {
    io.err << "quillmarsh-cli learned: " << problem << " (see quillmarsh-cli learned --help)\n";
    return exitUsage;
}

// Prints nothing without damage, or when the damage is not marked newly kept.
void reportDamage(const std::optional<StoreDamage>& damage, Streams io) {
    if (damage && damage->newlyKept) {
        io.err << "警告: " << damagedStoreNotice(*damage, QStringLiteral("登録番号")).toStdString()
               << '\n';
    }
}

int forget(const QString& number, Streams io) {
    SettingsStore store;
    std::optional<StoreDamage> damage;
    // Loaded for its damage report alone; the numbers are dropped. Coming first, the warning
    // appears even when the number turns out to be unknown.
    loadLearnedVendorNumbers(store, &damage);
    reportDamage(damage, io);
    bool known = false;
    // The flag is needed because the returned list looks the same whether the number was just
    // removed or was never there.
    const LearnedVendorNumbers numbers = forgetLearnedVendorNumber(store, number, &known);
    if (!known) {
        io.err << "quillmarsh-cli learned forget: " << number.toStdString()
               << " is not a learned number\n";
        return exitFailed;
    }
    io.out << numbersObject(numbers).toStdString() << '\n';
    return exitOk;
}

} // namespace

int runLearned(const QStringList& args, Streams io) {
    // Accepted just as the sole argument, and before a store is opened. "list --help" has two
    // arguments and ends as a wrong number of arguments.
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        io.out << learnedUsage;
        return exitOk;
    }
    try {
        // The count is part of the match: "list extra" passes by each branch and gets its message
        // after the try block.
        if (args.size() == 1 && args[0] == u"list") {
            SettingsStore store;
            std::optional<StoreDamage> damage;
            const LearnedVendorNumbers numbers = loadLearnedVendorNumbers(store, &damage);
            reportDamage(damage, io);
            io.out << numbersObject(numbers).toStdString() << '\n';
            return exitOk;
        }
        if (args.size() == 2 && args[0] == u"forget")
            return forget(args[1], io);
        if (args.size() == 1 && args[0] == u"habits") {
            SettingsStore store;
            io.out << habitsObject(loadVendorHabits(store)).toStdString() << '\n';
            return exitOk;
        }
        if (args.size() == 2 && args[0] == u"forget-habit")
            return forgetHabit(args[1], io);
    } catch (const std::exception& failure) {
        io.err << "quillmarsh-cli learned: " << describeFailure(failure).toStdString() << '\n';
        return exitFailed;
    }
    // Must come before the tests below, which read args[0] and need at least one argument.
    if (args.isEmpty())
        return usageFailure(io, "an action is required");
    // Repeats the action names matched above. An action added there but not here would be called
    // unknown when given the wrong number of arguments.
    if (args[0] == u"list" || args[0] == u"forget" || args[0] == u"habits" ||
        args[0] == u"forget-habit")
        return usageFailure(io, "wrong number of arguments");
    return usageFailure(io, "unknown action '" + args[0].toStdString() + "'");
}

} // namespace qm::cli
