// Where the game's assets live: the data module's path rule, shared by every
// loader of game assets, and the data folder the host maps "tambro://data/" onto.
#pragma once

#include "runtime/runtime.h"

// A bare file name becomes a "tambro://data/" path; schemes, drive letters,
// "./" and "/" paths come back unchanged.
String bb_data_FixDataPath(String path);

// The data folder for an executable in exeFolder (no trailing separator):
// "data" beside the executable when that folder exists (a build tree or an
// unpacked copy), else the installed share folder of the same prefix,
// "<prefix>/share/tumbledrift/data" for an executable in "<prefix>/bin",
// when that exists. With neither, the folder beside the executable, so a
// missing asset is reported where it has always been looked for.
String DataFolderFor(const String& exeFolder);

// The folder of the running program, without a trailing separator: the
// executable's on the desktop; in the browser the root of the page's file
// system, where the packed data folder is placed.
String host_ExecutableFolder();
