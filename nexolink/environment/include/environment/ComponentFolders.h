#pragma once
// The folders the component works with. Paths use "/" and folder texts end
// with "/".
//
// - Module directory: the folder of the file that holds the component's code
//   (the shared library, or the program it is linked into). Found from the
//   code itself on first use, whatever object asks first.
// - Language folder: the name of the folder that holds the client program
//   when that name has exactly two characters (kept as written), else "EN".

#include "common/WString.h"

namespace Nexolink {

// Folder and file names of the component's files.
inline constexpr const char* kXmlSubfolder = "xml/";
inline constexpr const char* kTranslationFileName = "Nexo_Trans.xml";
inline constexpr const char* kErrorFileName = "Nexo_Err.xml";
inline constexpr const char* kProtocolErrorFileName = "Protocol_Err.xml";
inline constexpr const char* kLastSettingsFileName = "LastSettings.xml";
inline constexpr const char* kLastSettingsSchemaName = "LastSettings.xsd";
// Added to the name of a settings file that could not be read when it is set aside.
inline constexpr const char* kUnreadableSettingsTag = "unreadable";
// The protocols' error texts by number, in the data path.
inline constexpr const char* kErrorCodesFileName = "errcodes.ini";
inline constexpr const char* kDefaultLanguage = "EN";

// The module directory: the override when one is set, else the folder found
// from the code on the first call (safe from any thread).
corvane::WString getModuleDirectory();

// The language folder with a trailing "/", e.g. "de/" or "EN/".
corvane::WString getLanguageDirectory();
// The language folder for a program at this path (an absolute file path).
corvane::WString languageDirectoryForProgram(const corvane::WString& programPath);

// Test seams: the module directory to take in place of the real one, and
// the program path that stands for the running program. Empty texts restore
// the real ones.
void setModuleDirectoryOverride(const corvane::WString& directory);
void setProgramPathOverride(const corvane::WString& programPath);

} // namespace Nexolink
