#pragma once
// Where the flashing code finds the component's translation dictionary.
// The dictionary belongs to the communication manager, a layer above this
// one, so the layer that owns it hands over a source; until then there is
// none and file errors keep their plain texts.

#include "common/XmlDom.h"

#include <functional>
#include <memory>

namespace Nexolink {

using TranslationDomSource = std::function<std::shared_ptr<corvane::XmlDom>()>;

// Replaces the source; an empty function removes it. Safe from any thread.
void setTranslationDomSource(TranslationDomSource source);
// The source's dictionary, or none.
std::shared_ptr<corvane::XmlDom> getTranslationDom();

} // namespace Nexolink
