// Prints what the component finds for the program it runs in: the language
// folder on the first line, the module directory on the second. The module
// directory is asked for first by several threads at once, as the layers'
// objects may do; a third line says whether they all found the same.

#include "environment/ComponentFolders.h"

#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main()
{
    constexpr int kThreads = 4;
    std::vector<std::string> found(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&found, i] { found[i] = Nexolink::getModuleDirectory().toUtf8(); });
    for (auto& thread : threads) thread.join();
    bool same = true;
    for (const auto& directory : found) same = same && directory == found.front();
    std::cout << Nexolink::getLanguageDirectory().toUtf8() << "\n"
              << found.front() << "\n"
              << (same ? "same" : "different") << "\n";
    return 0;
}
