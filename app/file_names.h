// File names between the system and the windows. The system names a file by bytes, which need not be
// UTF-8 text (a folder named on a Latin-1 system); Qt names it by text, which cannot hold such a byte.
// The program keeps every name as its bytes and converts only where a name meets the windows.
#pragma once

#include <QString>
#include <string>

namespace morvell {

// The start folder as a file dialog can open it: its name; or, when its name is no UTF-8 text or it holds
// a file whose name is none (which a file dialog would leave out), a stand-in folder of the program's own
// named as the start folder reads, holding a symbolic link to each of its files, one whose name is no
// UTF-8 text under the name as the user reads it (each such byte as \xHH). Called as a dialog is made:
// the stand-in shows the folder as it is at that moment.
QString dialog_folder();

// The bytes of a name a file dialog returned; a name in the start folder's stand-in (see dialog_folder)
// is the file of the start folder it stands for (a new name typed there: a file of the start folder).
std::string local_path(const QString& name);

// A name as a file dialog takes it (to preset it): in the start folder's stand-in where the start folder
// needs one.
QString dialog_path(const std::string& bytes);

// Text that holds names (a message, a path) as the user reads it: UTF-8 as it stands, and each byte
// that is not part of a UTF-8 character as \xHH, so that a folder whose name is no UTF-8 text is named
// exactly, not with replacement characters.
QString shown_text(const std::string& bytes);

// The current folder as the bytes of its name.
std::string current_folder();

}  // namespace morvell
