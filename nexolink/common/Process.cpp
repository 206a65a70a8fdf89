/*
 * Gives progress as step over maxStep, or 0 when maxStep is 0.
 */
#include "common/Process.h"

namespace corvane {

double Process::getRatio() const
{
    if (maxStep == 0) return 0.0;
    return static_cast<double>(step) / static_cast<double>(maxStep);
}

} // namespace corvane
