// The report of a fatal fault that a run can ask for (the client's HD online preview): the fault's code and a
// symbolised stack on the standard error stream, after which the process still dies of that fault, so that the
// shell and any parent see the same end as without the report.
#pragma once

namespace platform {

// Installs LogUnhandledException, this system's handler of fatal faults, for the whole process. On a fault it
// writes "HD PREVIEW EXCEPTION: " + the code in lower-case hexadecimal without prefix (the signal number here) and
// at most 20 frames, each named frame as "HD PREVIEW STACK: " + its symbol (the faulting one first, then its
// callers; a frame without a name prints nothing but counts). It does no file work and allocates nothing.
// False when it could not be installed (the run goes on without it).
bool InstallUnhandledExceptionReport();

}  // namespace platform
