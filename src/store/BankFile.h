#pragma once

#include <QByteArray>
#include <QString>

namespace store {

class Connection;
class TDm_Sqlite;

// Copies of the whole bank file, for the user's backups. Both directions throw DbError with the reason.

// Writes a byte copy of the bank file `bankPath` to `target`. The copy appears whole under that name or not at all,
// replacing what was there, and stays through a power cut once this returns; while it is read, `db` (open on that file,
// or closed) holds a read lock, so no write lands in the middle of it.
void BackupBankFile(Connection& db, const QString& bankPath, const QString& target);

// Throws unless `path` is a bank this program can work on: it opens with the key, passes PRAGMA quick_check and has
// the bank's tables.
void VerifyBankFile(const QString& path, const QByteArray& key);

// Puts a backup in place of the data module's bank file and reopens the data module. The chosen file is copied to a
// temporary file beside the bank and checked there; only a good copy replaces the bank, by one rename. The data
// module is reopened on whatever file is then in place: a failure at any point leaves the old bank or the new one,
// never a mixture, and never touches `source`. Once it returns, the new bank stays in place through a power cut.
void RestoreBankFile(TDm_Sqlite& dm, const QString& appPath, const QString& source);

} // namespace store
