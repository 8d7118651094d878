#include "installer/install_run.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "installer/install_folder.h"
#include "platform/desktop.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/spawn.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxVersionLength = 32;

bool IsRegularFile(const fs::path& path) { return platform::LookAtEntry(path).kind == platform::EntryKind::File; }

// The map-cache folder, never taken over from an existing link.
bool CreateMapsFolder(const fs::path& install_folder) {
    fs::path maps = install_folder / kMapsFolderName;
    std::error_code ec;
    fs::create_directory(maps, ec);
    return platform::LookAtEntry(maps).kind == platform::EntryKind::Folder;
}

void CreateShortcutIn(platform::ShellFolder where, const fs::path& install_folder) {
    fs::path folder = platform::ShellFolderPath(where);
    if (folder.empty() || !platform::CreateFolders(folder)) return;
    CreateGameShortcut(folder / platform::PathFromText(platform::ShortcutFileName(kProductName)), install_folder);
}

}  // namespace

std::vector<std::string> RequiredRuntimeFiles() {
    return {std::string(platform::FileNameOf(platform::ProgramFile::Client)),
            std::string(platform::FileNameOf(platform::ProgramFile::Patcher)), std::string(kPackageFileName),
            std::string(platform::FileNameOf(platform::ProgramFile::Uninstaller)), std::string(kVersionFileName)};
}

std::string ReadDisplayVersion(const fs::path& install_folder) {
    fs::path file = install_folder / kVersionFileName;
    if (platform::LookAtEntry(file).kind != platform::EntryKind::File) return std::string(kDefaultDisplayVersion);
    int fd = platform::OpenForReading(file);
    if (fd < 0) return std::string(kDefaultDisplayVersion);
    // A valid first line with its CR LF fits in these bytes; anything longer is refused anyway.
    char buffer[kMaxVersionLength + 3];
    std::size_t size = 0;
    while (size < sizeof buffer) {
        const std::int64_t n = platform::ReadSome(fd, buffer + size, sizeof buffer - size);
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    platform::CloseQuietly(fd);
    std::string_view text(buffer, size);
    std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (newline == std::string_view::npos && size == sizeof buffer) return std::string(kDefaultDisplayVersion);
    return platform::RecordDisplayVersion(line);
}

platform::UninstallRecord MakeUninstallRecord(const std::string& install_folder) {
    fs::path folder = platform::PathFromText(install_folder);
    platform::UninstallRecord record;
    record.display_name = kProductName;
    record.display_version = ReadDisplayVersion(folder);
    record.publisher = kProductName;
    record.install_location = install_folder;
    record.display_icon = platform::PathText(folder / platform::FileNameOf(platform::ProgramFile::Client)) + ",0";
    record.uninstall_string =
        platform::QuoteCommandArgument(
            platform::PathText(folder / platform::FileNameOf(platform::ProgramFile::Uninstaller))) +
        " --uninstall";
    record.no_modify = 1;
    record.no_repair = 1;
    return record;
}

bool IsForeignFolder(const std::string& install_folder) {
    const fs::path folder = platform::PathFromText(install_folder);
    // A missing folder, or something else than a folder, is for the install itself to make or refuse.
    if (platform::LookAtEntry(folder).kind != platform::EntryKind::Folder) return false;
    std::error_code ec;
    if (fs::is_empty(folder, ec) && !ec) return false;
    for (const std::string& name : RequiredRuntimeFiles()) {
        if (IsRegularFile(folder / name)) return false;
    }
    platform::UninstallRecord record;
    return !(platform::ReadUninstallRecord(record) && SameFolder(record.install_location, install_folder));
}

widgets::MessageBoxRequest ForeignFolderQuestion(const std::string& install_folder) {
    widgets::MessageBoxRequest question;
    question.caption = "Tavri Classic Installer";
    question.text = "Folder tujuan sudah berisi file lain:\n\n" + install_folder +
                    "\n\nFile tersebut ikut terhapus bila Tavri Classic di-uninstall. Tetap pasang di folder ini?";
    question.icon = widgets::MessageIcon::Warning;
    question.buttons = widgets::MessageButtons::YesNo;
    question.default_answer = widgets::MessageAnswer::No;
    return question;
}

bool WriteUninstallEntry(const std::string& install_folder, std::string* error) {
    return platform::WriteUninstallRecord(MakeUninstallRecord(install_folder), error);
}

bool CreateGameShortcut(const fs::path& link, const fs::path& install_folder, std::string* error) {
    platform::Shortcut shortcut;
    shortcut.target = install_folder / platform::FileNameOf(platform::ProgramFile::Patcher);
    shortcut.working_folder = install_folder;
    shortcut.icon = install_folder / kIconFileName;
    shortcut.name = kProductName;
    shortcut.description = kProductName;
    return platform::CreateShortcut(link, shortcut, error);
}

bool RunInstall(const fs::path& installer, const InstallChoice& choice, const ExtractProgress& progress,
                std::string& error) {
    fs::path folder = platform::PathFromText(choice.install_folder);
    // A damaged installer is refused before anything is made, the folder included.
    CheckedPayload payload;
    if (!CheckPayload(installer, folder, payload, error)) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        error = "Folder instalasi tidak dapat dibuat:\n" + choice.install_folder + "\n\n" +
                (ec ? ec.message() : std::string(std::strerror(ENOTDIR)));
        return false;
    }
    if (!WritePayloadFiles(payload, progress, error)) return false;
    for (const std::string& name : RequiredRuntimeFiles()) {
        if (!IsRegularFile(folder / name)) {
            error = "Verifikasi hasil instalasi gagal: runtime tidak lengkap.";
            return false;
        }
    }
    if (!CreateMapsFolder(folder) || !WriteUninstallEntry(choice.install_folder)) {
        error = "Folder cache map atau entri uninstaller tidak dapat dibuat.";
        return false;
    }
    if (choice.desktop_shortcut) CreateShortcutIn(platform::ShellFolder::Desktop, folder);
    if (choice.menu_shortcut) CreateShortcutIn(platform::ShellFolder::ApplicationsMenu, folder);
    return true;
}

void StartInstalledPatcher(const std::string& install_folder) {
    fs::path folder = platform::PathFromText(install_folder);
    platform::StartProcess(folder / platform::FileNameOf(platform::ProgramFile::Patcher), {}, folder, nullptr,
                           nullptr);
}
