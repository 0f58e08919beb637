#pragma once

#include <QString>
#include <typeinfo>

// The few services that differ between operating systems. Each has one implementation file per system
// (PlatformPosix.cpp here); a port fills in its own.
namespace common::platform {

// Takes the lock `name`, private to this user's session, for the rest of the process's life: the system releases it
// when the process ends, however it ends, and programs this one starts do not inherit it. False when another
// process holds it; true when taken, and also when no lock could be made at all (the program then runs as if alone).
bool holdSessionLock(const QString& name);

// Flushes what was written to the open file `handle` to the disk. False when the disk reports a failure.
bool syncFile(int handle);

// Flushes the entries of `folder` to the disk, so that a file just created in it or renamed into it survives a power
// cut. False when the folder cannot be opened or the disk reports a failure; true where the file system has nothing
// to flush for a folder.
bool syncFolder(const QString& folder);

// The readable name of a C++ type, for log lines.
QString typeName(const std::type_info& type);

} // namespace common::platform
