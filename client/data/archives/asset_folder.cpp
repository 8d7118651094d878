#include "client/data/archives/asset_folder.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/remove_tree.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLockSuffix = ".lock";
constexpr std::size_t kRandomPartSize = 6;  // what mkdtemp puts in place of XXXXXX
// Windows' limit for the temporary folder; kept so that a run behaves the same on both.
constexpr std::size_t kMaxTempFolderLength = 260;

// The folder name of a lock file of the asset folder template, or empty.
std::string FolderOfLockName(std::string_view name) {
    const std::string_view prefix = kAssetFolderPrefix;
    if (name.size() != prefix.size() + kRandomPartSize + kLockSuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kLockSuffix)) {
        return {};
    }
    for (char c : name.substr(prefix.size(), kRandomPartSize)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    }
    return std::string(name.substr(0, name.size() - kLockSuffix.size()));
}

bool IsOwnedBy(const platform::EntryInfo& info, bool folder) {
    return info.owned && info.kind == (folder ? platform::EntryKind::Folder : platform::EntryKind::File);
}

}  // namespace

void RemoveLeftoverAssetFolders(const fs::path& temp_folder) {
    std::error_code ec;
    for (fs::directory_iterator it(temp_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string lock_name = it->path().filename().string();
        const std::string folder_name = FolderOfLockName(lock_name);
        if (folder_name.empty()) continue;
        const fs::path lock_path = temp_folder / lock_name;
        if (!IsOwnedBy(platform::LookAtEntry(lock_path), false)) continue;
        // A lock that a live run holds cannot be taken; taking it also keeps a second cleaner off this folder.
        platform::FolderLock probe;
        if (platform::LockFolder(temp_folder, lock_name, probe) != platform::FolderLockResult::Acquired) continue;
        const fs::path folder = temp_folder / folder_name;
        const platform::EntryInfo folder_info = platform::LookAtEntry(folder);
        if (folder_info.kind == platform::EntryKind::Unknown) continue;
        if (folder_info.kind != platform::EntryKind::Missing) {
            if (!IsOwnedBy(folder_info, true) || !platform::RemoveTree(folder)) continue;
        }
        platform::RemoveFile(lock_path);
    }
}

bool MakeAssetFolder(ExtractedAssets& assets, std::string& error) {
    RemoveExtractedAssets(assets);
    const fs::path parent = platform::TempFolder();
    // Empty when Windows could not give one (its setting too long, say).
    if (parent.empty() || parent.native().size() > kMaxTempFolderLength) {
        error = "Direktori sementara Windows tidak tersedia.";
        return false;
    }
    RemoveLeftoverAssetFolders(parent);
    // A cleaner of another run may take the lock of a brand-new folder in the instant between its creation and our
    // lock; it then removes that folder, and we make another.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const fs::path root = platform::MakePrivateTempFolder(kAssetFolderPrefix, parent);
        if (root.empty()) {
            error = std::string("Tidak dapat membuat cache aset sementara: ") + std::strerror(errno);
            return false;
        }
        const std::string lock_name = root.filename().string() + std::string(kLockSuffix);
        auto lock = std::make_unique<platform::FolderLock>();
        std::string reason;
        const platform::FolderLockResult result = platform::LockFolder(parent, lock_name, *lock, &reason);
        if (result == platform::FolderLockResult::Acquired) {
            assets.root = root;
            assets.lock_file = parent / lock_name;
            assets.lock = std::move(lock);
            return true;
        }
        if (result == platform::FolderLockResult::Failed) {
            platform::RemoveEmptyFolder(root);
            error = "Tidak dapat membuat cache aset sementara: " + reason;
            return false;
        }
    }
    error = "Tidak dapat membuat cache aset sementara: " + std::string(std::strerror(EBUSY));
    return false;
}

void RemoveExtractedAssets(ExtractedAssets& assets) {
    if (assets.lock && assets.lock->fd >= 0) {
        if (!assets.root.empty()) platform::RemoveTree(assets.root);
        // The lock file goes while it is still held, so that no other run mistakes the folder for a leftover.
        if (!assets.lock_file.empty()) platform::RemoveFile(assets.lock_file);
    }
    assets.lock.reset();
    assets.root.clear();
    assets.data_folder.clear();
    assets.config_folder.clear();
    assets.lock_file.clear();
}
