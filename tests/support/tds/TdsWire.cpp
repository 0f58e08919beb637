/*
 * Encodes and decodes the TDS bytes the test server exchanges with the ODBC driver. framePackets
 * wraps a whole message in packets with big-endian headers. Reader walks one reassembled message;
 * once any read overruns, it stays at the end and returns zeros, so callers check ok() after a run
 * of reads. Writer appends little-endian fields and whole tokens to one buffer, and each method
 * returns the writer so a response is built as a chain of calls.
 */
#include "support/tds/TdsWire.h"

#include <QtEndian>

namespace tds {

// The do-while emits at least one packet, so an empty message still becomes a lone header marked
// end-of-message. With packetSize 4096 each chunk holds 4088 bytes, so a 5000-byte message gives
// packets of length 4096 and 920 with ids 1 and 2.
QByteArray framePackets(quint8 type, const QByteArray& message, int packetSize) {
    const int chunk = packetSize - packetHeaderSize;
    QByteArray out;
    quint8 packetId = 1;
    qsizetype offset = 0;
    do {
        const qsizetype size = std::min<qsizetype>(chunk, message.size() - offset);
        const bool last = offset + size >= message.size();
        const quint16 length = quint16(size + packetHeaderSize);
        out.append(char(type));
        out.append(char(last ? 0x01 : 0x00));
        out.append(char(length >> 8)).append(char(length & 0xFF)); // the header is big-endian
        out.append(char(0)).append(char(0));                       // SPID
        out.append(char(packetId++)).append(char(0));
        out.append(message.mid(offset, size));
        offset += size;
    } while (offset < message.size());
    return out;
}

// ---- Reader

void Reader::seek(int pos) {
    // pos may equal the size, which leaves the reader atEnd; a position outside 0..size only
    // clears ok and keeps the cursor.
    if (pos < 0 || pos > data_.size()) {
        ok_ = false;
        return;
    }
    pos_ = pos;
}

QByteArray Reader::bytes(qint64 count) {
    // On overrun the cursor jumps to the end so every later read fails too. A zeroed buffer of the
    // asked size comes back, capped at 1 MiB and empty for a negative count, so u8 through u64 can
    // still index and convert it.
    if (count < 0 || count > data_.size() - pos_) {
        ok_ = false;
        pos_ = int(data_.size());
        return QByteArray(int(std::max<qint64>(0, std::min<qint64>(count, 1 << 20))), '\0');
    }
    QByteArray b = data_.mid(pos_, count);
    pos_ += int(count);
    return b;
}

quint8 Reader::u8() {
    return quint8(bytes(1).at(0));
}
quint16 Reader::u16() {
    return qFromLittleEndian<quint16>(bytes(2).constData());
}
quint32 Reader::u32() {
    return qFromLittleEndian<quint32>(bytes(4).constData());
}
quint64 Reader::u64() {
    return qFromLittleEndian<quint64>(bytes(8).constData());
}

// An odd trailing byte is dropped, since the length is halved.
QString Reader::fromUcs2(const QByteArray& bytes) {
    // UTF-16 rather than UCS-2: a surrogate pair stays one character outside the BMP.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

QByteArray Reader::plpBytes() {
    // All ones marks NULL and yields an empty array, the same as an empty value. Otherwise chunks
    // with u32 lengths follow until a zero length; a failed read also gives zero and ends the
    // loop.
    const quint64 total = u64();
    if (total == 0xFFFFFFFFFFFFFFFFull) {
        return {}; // NULL; the caller checks
    }
    QByteArray value;
    while (ok_) {
        const quint32 chunk = u32();
        if (chunk == 0) {
            break;
        }
        value += bytes(chunk);
    }
    return value;
}

// NULL comes back as an invalid QVariant. An unknown type byte sets typeName to its hex and
// returns false without reading further.
bool Reader::typedValue(QVariant& value, QString& typeName) {
    const quint8 type = u8();
    // Size 0 is NULL, 1 is unsigned, 2 and 4 are sign-extended, and 8 is taken bit for bit; any
    // other size clears ok.
    auto integer = [&](int size) -> QVariant {
        switch (size) {
        case 0:
            return QVariant();
        case 1:
            return qint64(u8());
        case 2:
            return qint64(qint16(u16()));
        case 4:
            return qint64(qint32(u32()));
        case 8:
            return qint64(u64());
        default:
            ok_ = false;
            return QVariant();
        }
    };
    switch (type) {
    case 0x30: // INT1
    case 0x34: // INT2
    case 0x38: // INT4
    case 0x7F: // INT8
        typeName = QStringLiteral("int");
        value = integer(type == 0x30 ? 1 : type == 0x34 ? 2 : type == 0x38 ? 4 : 8);
        return ok_;
    case 0x26: // INTN
    case 0x68: // BITN
        typeName = type == 0x26 ? QStringLiteral("intn") : QStringLiteral("bitn");
        // The length byte that follows decides the width, so an INTN(4) carrying 0 bytes is NULL.
        // BITN comes back as the integer 0 or 1.
        u8(); // maximum length
        value = integer(u8());
        return ok_;
    case 0xE7: // NVARCHAR
    case 0xEF: // NCHAR
    case 0xA7: // BIGVARCHAR
    case 0xAF: // BIGCHAR
    {
        const bool wide = type == 0xE7 || type == 0xEF;
        const quint16 maxLength = u16();
        // The collation is skipped, and the non-wide types are decoded as Latin-1 whatever
        // collation they declare.
        bytes(5); // collation
        typeName = QString(QLatin1String(wide ? "nvarchar" : "varchar") +
                           (maxLength == 0xFFFF ? QStringLiteral("(max)") : QStringLiteral("(%1)").arg(maxLength)));
        QByteArray raw;
        bool null = false;
        if (maxLength == 0xFFFF) {
            // The length is peeked and the cursor rewound because plpBytes returns the same empty
            // array for NULL and for "". Eight 0xFF bytes mean NULL; a total of 0 followed by a
            // zero chunk means "".
            const int start = pos_;
            null = u64() == 0xFFFFFFFFFFFFFFFFull;
            seek(start);
            raw = plpBytes();
        } else {
            const quint16 length = u16();
            null = length == 0xFFFF;
            raw = null ? QByteArray() : bytes(length);
        }
        value = null ? QVariant() : wide ? QVariant(fromUcs2(raw)) : QVariant(QString::fromLatin1(raw));
        return ok_;
    }
    case 0x63: // NTEXT
    case 0x23: // TEXT
    {
        const bool wide = type == 0x63;
        typeName = wide ? QStringLiteral("ntext") : QStringLiteral("text");
        u32();    // maximum length
        bytes(5); // collation
        const quint32 length = u32();
        if (length == 0xFFFFFFFF) {
            value = QVariant();
        } else {
            const QByteArray raw = bytes(length);
            value = wide ? QVariant(fromUcs2(raw)) : QVariant(QString::fromLatin1(raw));
        }
        return ok_;
    }
    default:
        typeName = QStringLiteral("0x%1").arg(type, 2, 16, QLatin1Char('0'));
        return false;
    }
}

// ---- Writer

Writer& Writer::u8(quint8 v) {
    data_.append(char(v));
    return *this;
}
Writer& Writer::u16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    data_.append(b, 2);
    return *this;
}
Writer& Writer::u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    data_.append(b, 4);
    return *this;
}
Writer& Writer::u64(quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    data_.append(b, 8);
    return *this;
}
Writer& Writer::bytes(const QByteArray& b) {
    data_.append(b);
    return *this;
}
Writer& Writer::ucs2(const QString& s) {
    for (QChar c : s) {
        u16(c.unicode());
    }
    return *this;
}
Writer& Writer::bVarchar(const QString& s) {
    // The length byte counts UTF-16 units and only the low eight bits of the size are kept, so the
    // string must hold at most 255 units.
    return u8(quint8(s.size())).ucs2(s);
}
Writer& Writer::usVarchar(const QString& s) {
    return u16(quint16(s.size())).ucs2(s);
}

// A token with a two-byte length: the body is written by fill into a writer of its own.
template <typename Fill> static void lengthPrefixed(Writer& out, quint8 token, Fill fill) {
    // The body is built first because its size must be written before it, and that size must fit
    // in sixteen bits.
    Writer body;
    fill(body);
    out.u8(token).u16(quint16(body.data().size())).bytes(body.data());
}

Writer& Writer::envChange(quint8 type, const QString& newValue, const QString& oldValue) {
    lengthPrefixed(*this, 0xE3, [&](Writer& w) { w.u8(type).bVarchar(newValue).bVarchar(oldValue); });
    return *this;
}

Writer& Writer::collationChange(const QByteArray& collation) {
    // ENVCHANGE type 7 carries the collation as the new value; the final zero is the empty old
    // value.
    lengthPrefixed(*this, 0xE3, [&](Writer& w) { w.u8(7).u8(quint8(collation.size())).bytes(collation).u8(0); });
    return *this;
}

Writer& Writer::message(bool error, quint32 number, quint8 state, quint8 severity, const QString& text) {
    // 0xAA is ERROR and 0xAB is INFO. After the text come a server name, an empty procedure name
    // and line number 1.
    lengthPrefixed(*this, error ? 0xAA : 0xAB, [&](Writer& w) {
        w.u32(number).u8(state).u8(severity).usVarchar(text);
        w.bVarchar(QStringLiteral("STANDIN")).bVarchar(QString()).u32(1);
    });
    return *this;
}

Writer& Writer::loginAck(const QString& programName) {
    lengthPrefixed(*this, 0xAD, [&](Writer& w) {
        w.u8(0x01);                               // SQL interface
        w.bytes(QByteArray::fromHex("74000004")); // TDS 7.4
        w.bVarchar(programName);
        w.bytes(QByteArray::fromHex("0f0007d0")); // 15.0.2000
    });
    return *this;
}

Writer& Writer::intResult(const QString& columnName, qint32 value) {
    // No DONE follows, so callers append done() to end the result.
    u8(0x81).u16(1);             // COLMETADATA, one column
    u32(0).u16(0x0001 | 0x0020); // user type; flags: nullable, unknown updatability
    u8(0x26).u8(4);              // INTN(4)
    bVarchar(columnName);
    u8(0xD1).u8(4).u32(quint32(value)); // ROW
    return *this;
}

Writer& Writer::done(quint8 token, quint16 status, quint16 command, quint64 rowCount) {
    return u8(token).u16(status).u16(command).u64(rowCount);
}

Writer& Writer::returnStatus(qint32 value) {
    return u8(0x79).u32(quint32(value));
}

Writer& Writer::returnIntValue(quint16 ordinal, const QString& name, qint32 value) {
    // RETURNVALUE: ordinal and name, status 0x01 for an output parameter, the same INTN(4) type
    // info as intResult, then the length byte and value.
    u8(0xAC).u16(ordinal).bVarchar(name).u8(0x01); // an output parameter
    u32(0).u16(0x0001);                            // user type, flags
    u8(0x26).u8(4);                                // INTN(4)
    return u8(4).u32(quint32(value));
}

QByteArray serverCollation() {
    // Five bytes, the count typedValue skips as each character type's collation.
    return QByteArray::fromHex("0904d00034");
}

} // namespace tds
