/*
 * Gives the class's destructor its out-of-line definition, with default behaviour.
 */
#include "common/MajorMinorProcess.h"

namespace corvane {

MajorMinorProcess::~MajorMinorProcess() = default;

} // namespace corvane
