// ks: the game's launcher. Starts the client that lies beside it, in its own folder.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/file_lists.h"
#include "core/image.h"

int main(int argc, char** argv) {
    std::filesystem::path folder = ks::welcome::programFolder();
    if (::chdir(folder.c_str()) != 0) {
        std::perror("ks: cannot enter the installation folder");
        return 1;
    }
    std::string client = (folder / ks::welcome::kClientProgram).string();
    std::vector<char*> args{client.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(client.c_str(), args.data());
    std::perror(("ks: cannot start " + client).c_str());
    return 1;
}
