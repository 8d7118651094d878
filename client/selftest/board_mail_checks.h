// Check groups of the bulletin boards and T-Mail: the board and mail dialogs with their drag, the mail editor's
// fields, focus order, line breaks, limits, clipboard, mouse selection and scroll bar, a received mail and its
// reply, the board list and the paging of long post lists and mailboxes, the post list's commands with the delete
// confirmation, and the unread-mail and parcel flags of status packet 0x08. Groups 23 to 26 drive the live
// interface; group 36 builds the scratch world that group 37 goes on using.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 23: the board and mail lists open and follow a drag; the mail editor keeps each field's text across Tab,
// clicks and Shift+Tab, takes line breaks only in the body, pastes, selects and scrolls its body, and stops at
// 4,000 bytes on a character's start; Cancel goes back to the mailbox.
bool RunBoardMailDialogGroup(SelfTestContext& context, SelfTestState& state);

// Group 24: a received mail's text is selected with the mouse; Reply opens the editor, not the chat line; Enter
// in the body is a line break and on Send the send command; a full body swallows a line break. Leaves the mail's
// payload in `state.mail_view_packet`.
bool RunReceivedMailGroup(SelfTestContext& context, SelfTestState& state);

// Group 25: the board list opens a board by click and by arrow key; post lists and mailboxes of three full pages
// ask for one next page at a time, keep every post, and stop at an empty page or at one that adds nothing.
bool RunBoardPagingGroup(SelfTestContext& context, SelfTestState& state);

// Group 26: the post list's commands (write by asking, delete only after the confirmation, highlight, open) and
// the post view's newer, older and up buttons. Leaves no dialog and no queued request.
bool RunPostListCommandsGroup(SelfTestContext& context, SelfTestState& state);

// Group 36: the mail and parcel flags of the status trailer behind every combination of optional blocks; only a
// whole trailer changes them, opening the mailbox or reading a letter does not, a logout clears them. Creates
// `state.status_world` (its session bound to its own interface) for group 37.
bool RunMailFlagsGroup(SelfTestContext& context, SelfTestState& state);
