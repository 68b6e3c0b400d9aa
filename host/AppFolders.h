// The application's folders and the user's identity, written at start-up.
#pragma once

#include <QString>

// Writes "InstallPath", "UserDir" (with its "project" sub-folder made), "AppDataDir", "MyAppDataDir",
// "AppName" and "CompanyName" into \DB_APP. Folder values end in "/".
void WriteApplicationFolders();
// The user's logon name: the password database's entry of the user, else $USER or $LOGNAME; empty when
// none is known.
QString LogonName();
// Makes sure the registry holds "UserName" (the logon name, "User1" when there is none) and "UPID"
// under the product's "Conf" key.
void EstablishUserIdentity();
