// Protocols whose classes are not part of this build yet. Each function is
// the one place its class is made once it exists.
#include "protocols/FieldbusProtocolFactory.h"

namespace Nexolink {

}  // namespace Nexolink
