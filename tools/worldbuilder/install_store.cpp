#include "worldbuilder/install_store.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "worldbuilder/output.h"

namespace ks::wb {

namespace {

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The section a line opens, or false when the line is no section header.
bool sectionOf(const std::string& line, std::string& name) {
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = t.substr(1, t.size() - 2);
    return true;
}

}  // namespace

std::string setStoreValue(const std::string& text, const std::string& section,
                          const std::string& name, const std::string& value) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::string entry = name + "=" + value;

    int sectionStart = -1, sectionEnd = int(lines.size());
    for (int i = 0; i < int(lines.size()); ++i) {
        std::string s;
        if (!sectionOf(lines[size_t(i)], s)) continue;
        if (sectionStart >= 0) {
            sectionEnd = i;
            break;
        }
        if (equalNoCase(s, section)) sectionStart = i;
    }
    if (sectionStart < 0) {
        if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    } else {
        bool replaced = false;
        int lastValue = sectionStart;
        for (int i = sectionStart + 1; i < sectionEnd; ++i) {
            const std::string& l = lines[size_t(i)];
            size_t eq = l.find('=');
            if (eq == std::string::npos) continue;
            lastValue = i;
            if (equalNoCase(trim(l.substr(0, eq)), name)) {
                lines[size_t(i)] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) lines.insert(lines.begin() + lastValue + 1, entry);
    }
    std::string outText;
    for (const std::string& l : lines) outText += l + "\n";
    return outText;
}

bool updateInstallStore(const std::string& storePath, const std::string& installDir,
                        std::string& error) {
    std::string text;
    {
        std::error_code ec;
        bool exists = std::filesystem::exists(storePath, ec);
        if (exists) {
            std::ifstream f(storePath, std::ios::binary);
            std::stringstream ss;
            if (f) ss << f.rdbuf();
            if (!f || f.bad()) {
                error = "cannot read the installation store '" + storePath + "'";
                return false;
            }
            text = ss.str();
        }
    }
    // The store's folder is made when missing, private to the user.
    std::filesystem::path parent = std::filesystem::path(storePath).parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent)) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            error = "cannot create the folder of the installation store '" + parent.string() + "': " + ec.message();
            return false;
        }
        std::filesystem::permissions(parent, std::filesystem::perms::owner_all, ec);
    }
    std::string dir = installDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    text = setStoreValue(text, kInstallKey, "ExePath", dir + "/client");
    text = setStoreValue(text, kInstallKey, "InstCDPath", dir + "/");
    return writeFileAtomic(storePath, text.data(), text.size(), 0600, true, error);
}

}  // namespace ks::wb
