#pragma once

#include <QString>

// Writes a new encrypted bank file: the schema, then the rows of a JSON source ({table: [ {column: value} ]}).
// The file appears only when everything succeeded. Throws store::DbError or std::runtime_error.
void buildBank(const QString& schemaPath, const QString& sourcePath, const QString& outputPath);
