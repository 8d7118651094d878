// A held folder's ownership of its handle, the same on every system.
#include "platform/folder_handle.h"

#include "platform/backend.h"

namespace platform {

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : handle(other.handle), path(std::move(other.path)) {
    other.handle = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        backend::CloseFolderHandle(handle);
        handle = other.handle;
        path = std::move(other.path);
        other.handle = -1;
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    backend::CloseFolderHandle(handle);
}

}  // namespace platform
