// Prints what the component finds for the program it runs in: the language
// folder on the first line, the module directory on the second.

#include "model/ComponentFolders.h"

#include <iostream>

int main() {
    std::cout << Nexolink::getLanguageDirectory().toUtf8() << "\n"
              << Nexolink::findModuleDirectory().toUtf8() << "\n";
    return 0;
}
