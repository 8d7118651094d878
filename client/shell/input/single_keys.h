// The one-key commands of the game screen, the last rows of the key handler's order (game_keys.h): one table,
// one row per key and condition, asked after every other binding has let the press go. Requests go out through
// the connection's senders; a request that cannot go out shows its refusal in the notice log. A key that opens a
// text line leaves its own character to be swallowed by the line.
#pragma once

#include "client/shell/input/game_keys_records.h"

struct ClientRun;

// The first row whose key and condition fit acts and takes the press; false when none does. One rule says what a
// key does over the dialog shown: a row that needs no dialog does nothing while a dialog or the market is open, and
// a row that opens a window, a question or a line in the dialog's place, or asks the server for a window, does
// nothing over an exchange (its window, item picker or amount box). The Ctrl rows are reached only while a post or
// mail view is open, since the Ctrl shortcuts take Ctrl before otherwise (Ctrl+W, the user list, asks its row here).
bool TakeSingleKey(ClientRun& run, const KeyPress& press, KeyNotes&);

// The refresh request; once sent the map view is greyed for 10 seconds. A capture run only counts it.
// "Refresh hanya tersedia saat terhubung ke server." when it cannot go out.
void RequestRefresh(ClientRun& run);
