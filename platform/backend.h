// What the layer's own sources that are the same on every system ask of the system's backend (platform/linux/,
// platform/windows/). Only the layer includes this; programs use the concern headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/net.h"
#include "platform/spawn.h"
#include "platform/uninstall_record.h"

namespace platform::backend {

// Libraries (dynlib.cpp). A library file at a full path; null when it cannot be loaded.
void* OpenLibraryFile(const std::filesystem::path& path);
// A library by its bare file name from the system's own folders only; null with `error` when it cannot be loaded.
void* OpenSystemLibrary(const std::string& name, std::string* error);

// Folders held open (folder_handle.cpp): closes a handle that is not -1.
void CloseFolderHandle(std::intptr_t handle);

// The atomic write (fs.cpp).
// The permission bits a replacement of `target` gets: the existing regular file's own, else `mode`.
unsigned KeptFileMode(const std::filesystem::path& target, unsigned mode);
// Renames the written temporary file over `target` unless someone holds the target (FileHold). None when
// replaced; Held when held (nothing changed); Replace with errno when the rename failed.
AtomicWriteStep ReplaceUnlessHeld(const std::filesystem::path& temp, const std::filesystem::path& target);
// Whether no program holds the file in a way that makes a rename onto its name fail (FileCanBeReplaced): always on
// Linux; on Windows no program runs it, has it loaded or keeps it open (else ETXTBSY), and it is not read-only. False
// with errno.
bool NobodyHoldsFile(const std::filesystem::path& path);
// Gives the file (or link) at `existing` the second name `name`, a hard link; honours the injected link fault.
// False with errno.
bool LinkFile(const std::filesystem::path& existing, const std::filesystem::path& name);
// A C stream that reads the open file `fd` (from OpenForReading) and takes it over; null when none can be made,
// and then `fd` is still the caller's.
std::FILE* ReadingStreamOf(int fd);
// True when a process of that id may still be running: it exists, or the system will not say that it does not.
bool ProcessMayBeRunning(std::uint32_t pid);

// Watched starts (spawn.cpp): what the watched program wrote on its error stream, passed on to this program's own
// and kept in `early.printed`, of which the last kMaxEarlyPrinted bytes stay.
inline constexpr std::size_t kMaxEarlyPrinted = 16384;
void KeepEarlyPrinted(EarlyEnd& early, const char* data, std::size_t size);

// HTTPS (http.cpp): whether the system's own address parser takes an address that the common rule passed.
bool SystemTakesHttpsUrl(std::string_view url);

// The system's own monotonic clock in milliseconds (process.cpp puts the test clock in front of it).
std::uint64_t SystemMonotonicMs();

// The uninstall record's values (uninstall_record.cpp), by the names they are stored under, in their fixed order:
// the six texts, then the two numbers.
struct UninstallRecordText {
    const char* name;
    std::string UninstallRecord::*value;
};
inline constexpr UninstallRecordText kUninstallRecordTexts[] = {
    {"DisplayName", &UninstallRecord::display_name}, {"DisplayVersion", &UninstallRecord::display_version},
    {"Publisher", &UninstallRecord::publisher},      {"InstallLocation", &UninstallRecord::install_location},
    {"DisplayIcon", &UninstallRecord::display_icon}, {"UninstallString", &UninstallRecord::uninstall_string},
};
struct UninstallRecordNumber {
    const char* name;
    std::uint32_t UninstallRecord::*value;
};
inline constexpr UninstallRecordNumber kUninstallRecordNumbers[] = {
    {"NoModify", &UninstallRecord::no_modify},
    {"NoRepair", &UninstallRecord::no_repair},
};
// False with `error` naming the value when a text holds a line break or another control character.
bool CheckUninstallRecordTexts(const UninstallRecord& record, std::string* error);

// Name lookup (net): the resolver's list (addrinfo, or ADDRINFOW on Windows, which has the same fields) as
// addresses, in its order. False with "no address" when it holds none.
template <typename AddressInfo>
bool TakeResolvedAddresses(const AddressInfo* list, std::vector<ResolvedAddress>& addresses, std::string& error) {
    addresses.clear();
    for (const AddressInfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        ResolvedAddress address;
        address.family = entry->ai_family;
        address.socket_type = entry->ai_socktype;
        address.protocol = entry->ai_protocol;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(entry->ai_addr);
        address.address.assign(bytes, bytes + entry->ai_addrlen);
        addresses.push_back(std::move(address));
    }
    if (addresses.empty()) {
        error = "no address";
        return false;
    }
    return true;
}

// One readiness wait of a socket (net.cpp slices the longer ones): 1 ready (or failed, which a later call tells),
// 0 nothing yet (the time passed, or a signal came), -1 the wait itself failed.
int PollSocketOnce(SocketHandle socket, bool want_write, int timeout_ms);
// The system's own name lookup (net.cpp puts the test seam in front of it).
bool SystemResolveTcpHost(const std::string& host, std::uint16_t port, std::vector<ResolvedAddress>& addresses,
                          std::string& error);
// Whether a connection under way on the socket failed (its pending error), once the socket reads as writable.
bool ConnectionFailed(SocketHandle socket);
// Waits for a connection under way (as WaitSocketWritable waits) and tells how it ended; the socket is closed unless
// it connected.
ConnectResult AwaitConnection(SocketHandle socket, int timeout_ms, const WaitAbandon& abandon);

}  // namespace platform::backend
