#pragma once

#include <quillmarsh/engine.h>

namespace qm::plugins {

// Makes the view accept files dragged from the shell and hands the dropped
// paths to the engine.
void AcceptFileDrops(QmViewRef view);

} // namespace qm::plugins
