#pragma once

#include <QByteArray>

namespace benchbank {

// The bank builder's JSON source of the generated bank ({table: [ {column: value} ]}); the same for the same seed.
QByteArray bankSource(int questions, unsigned seed);

} // namespace benchbank
