#pragma once
// The codes live in the public header, which the component's protocols share.
#include "rtulink/ModbusCodes.h"
