#ifndef KOVRA_TOOL_REPORT_SITE_FOLDER_H
#define KOVRA_TOOL_REPORT_SITE_FOLDER_H

// The folder a report is written into. A new file is created exclusively, private, no
// link followed. A file that is already there is written over only when it is a
// regular file (no link, no second name) and the folder holds an earlier report (its
// mark file); anything else there is left alone and the write refused. On Windows the
// new bytes are written aside and renamed over the old file.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kovra_tool {

class SiteFolder;

// One file being written; nothing is in its place until Commit.
class SiteFile {
public:
    ~SiteFile();
    SiteFile(const SiteFile&) = delete;
    SiteFile& operator=(const SiteFile&) = delete;

    void Write(std::string_view text);
    // Closes the file and puts it in its place; false, with why, when it cannot be.
    bool Commit(std::string& why);

private:
    friend class SiteFolder;
    SiteFile(SiteFolder& folder, std::string name, std::string temporary, std::FILE* stream)
        : m_folder(folder), m_name(std::move(name)), m_temporary(std::move(temporary)), m_stream(stream) {}
    SiteFolder& m_folder;
    std::string m_name;       // relative to the folder, "/" between parts
    std::string m_temporary;  // the name it is written under
    std::FILE* m_stream;
};

class SiteFolder {
public:
    SiteFolder();
    ~SiteFolder();
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    // Opens dir, making it and its subfolders components/ and assets/ if needed; false,
    // with why, when dir is something other than a folder or cannot be made.
    bool Open(const std::string& dir, std::string& why);
    // A new file for name ("index.html", "components/3.html"); null, with why, when it cannot be made.
    std::unique_ptr<SiteFile> Create(const std::string& name, std::string& why);
    // Writes a whole file at once; false, with why, when it cannot.
    bool WriteFile(const std::string& name, std::string_view bytes, std::string& why);
    // Ends a report whose every page is written: removes the files of an earlier report
    // that this one did not write (pages of components it no longer has, index pages it
    // no longer needs, a tree page) and marks the folder as a report's; false, with why,
    // when the mark cannot be written.
    bool Finish(std::string& why);

private:
    void RemoveEarlierPages();
    friend class SiteFile;
    std::filesystem::path PathOfRoot() const;
    void RemoveFile(const std::string& name);
    void Written(const std::string& name);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kovra_tool

#endif
