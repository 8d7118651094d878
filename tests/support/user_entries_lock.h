// The current user's own uninstall key and launchers are one set per user: the Windows tests that write them take
// this lock in turn, as CTest may run them at the same time in separate programs.
#pragma once

#include <windows.h>

class UserEntriesLock {
public:
    UserEntriesLock() : mutex_(::CreateMutexW(nullptr, FALSE, L"Local\\tavri-test-user-entries")) {
        if (mutex_) ::WaitForSingleObject(mutex_, INFINITE);  // a holder that ended without letting go counts too
    }
    ~UserEntriesLock() {
        if (!mutex_) return;
        ::ReleaseMutex(mutex_);
        ::CloseHandle(mutex_);
    }
    UserEntriesLock(const UserEntriesLock&) = delete;
    UserEntriesLock& operator=(const UserEntriesLock&) = delete;

private:
    HANDLE mutex_;
};
