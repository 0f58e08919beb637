#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The byte level of the TDS protocol as the stand-in server needs it: packets, little-endian readers and writers,
// and the token stream a server sends back.
namespace tds {

// Packet types.
enum PacketType : quint8 {
    SqlBatch = 0x01,
    Rpc = 0x03,
    TabularResult = 0x04,
    Attention = 0x06,
    Login7 = 0x10,
    PreLogin = 0x12,
};

constexpr int packetHeaderSize = 8;

// Splits a message into packets of at most packetSize bytes, the last one marked end-of-message.
QByteArray framePackets(quint8 type, const QByteArray& message, int packetSize);

// Reads little-endian values from one message; a read past the end yields zeros and clears ok().
class Reader {
public:
    explicit Reader(QByteArray data) : data_(std::move(data)) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    int pos() const { return pos_; }
    void seek(int pos);

    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    QByteArray bytes(qint64 count);
    QString ucs2(qint64 chars) { return fromUcs2(bytes(chars * 2)); }
    QString bVarchar() { return ucs2(u8()); }

    static QString fromUcs2(const QByteArray& bytes);

    // One value as TYPE_INFO followed by the value itself (the layout of an RPC parameter). Returns false for a
    // type this server does not read.
    bool typedValue(QVariant& value, QString& typeName);

private:
    QByteArray plpBytes();

    QByteArray data_;
    int pos_ = 0;
    bool ok_ = true;
};

// Builds a token stream.
class Writer {
public:
    Writer& u8(quint8 v);
    Writer& u16(quint16 v);
    Writer& u32(quint32 v);
    Writer& u64(quint64 v);
    Writer& bytes(const QByteArray& b);
    Writer& ucs2(const QString& s);
    Writer& bVarchar(const QString& s);  // length in characters as one byte
    Writer& usVarchar(const QString& s); // length in characters as two bytes

    // Tokens.
    Writer& envChange(quint8 type, const QString& newValue, const QString& oldValue);
    Writer& collationChange(const QByteArray& collation);
    Writer& message(bool error, quint32 number, quint8 state, quint8 severity, const QString& text);
    Writer& loginAck(const QString& programName);
    Writer& intResult(const QString& columnName, qint32 value); // COLMETADATA + ROW of one INT column
    Writer& done(quint8 token, quint16 status, quint16 command, quint64 rowCount = 0);
    Writer& returnStatus(qint32 value);
    Writer& returnIntValue(quint16 ordinal, const QString& name, qint32 value);

    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

// DONE tokens and their status bits.
enum DoneToken : quint8 { Done = 0xFD, DoneProc = 0xFE, DoneInProc = 0xFF };
enum DoneStatus : quint16 { DoneFinal = 0x00, DoneMore = 0x01, DoneError = 0x02, DoneCount = 0x10, DoneAttn = 0x20 };

// The collation the stand-in reports for its texts (Latin1_General_CI_AS).
QByteArray serverCollation();

} // namespace tds
