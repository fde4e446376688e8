/*
 * Reads a comma-separated transfer file one record at a time, keeping only about one piece of the
 * file in memory. open makes one pass over the whole device through validUtf8 to choose between
 * UTF-8 and Windows-1252, then seeks back and skips a byte-order mark. next then parses one record
 * per call with a small quote state machine. It pulls bytes into buffer_ through fill and gathers
 * each value's bytes in value_ until endValue decodes them. The counters pos_, consumed_, line_
 * and recordBytes_ are shared by these steps, and the caller's Record is reused, with its strings
 * written over in place.
 */
#include "transfer/TransferReader.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

#include "shell/TextFile.h"

namespace {

// Both the encoding pass and fill read the device this many bytes at a time.
constexpr qint64 pieceSize = 256 * 1024;

} // namespace

// `state`: 0 between characters; otherwise the continuation bytes still expected (low 2 bits)
// and the allowed range of the next byte (bits above) for the first of them.
bool validUtf8(const char* bytes, qsizetype size, int& state) {
    enum Range { Any = 0, E0 = 1, ED = 2, F0 = 3, F4 = 4 };
    // Unpacks the carried state. For example, a piece that ends right after an F0 byte left 3 |
    // (F0 << 2) = 15, so the next piece's first byte must be 90–BF.
    int expected = state & 3;
    int range = state >> 2;
    for (qsizetype i = 0; i < size; ++i) {
        if (expected == 0) {
            // Plain ASCII, eight bytes at a time.
            while (i + 8 <= size) {
                quint64 word = 0;
                std::memcpy(&word, bytes + i, 8);
                if ((word & 0x8080808080808080ULL) != 0)
                    break;
                i += 8;
            }
            // The fast path may use up the piece with no byte left to check.
            if (i == size)
                break;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (expected == 0) {
            if (b < 0x80)
                continue;
            if (b >= 0xC2 && b <= 0xDF) {
                expected = 1;
                range = Any;
            } else if (b >= 0xE0 && b <= 0xEF) {
                expected = 2;
                range = b == 0xE0 ? E0 : b == 0xED ? ED : Any;
            } else if (b >= 0xF0 && b <= 0xF4) {
                expected = 3;
                range = b == 0xF0 ? F0 : b == 0xF4 ? F4 : Any;
            } else {
                // C0 and C1 could only start overlong two-byte forms, F5 and above go past
                // U+10FFFF, and a lone 80–BF never starts a character.
                return false;
            }
            continue;
        }
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        switch (range) {
        case E0:
            low = 0xA0;
            break; // no overlong three-byte form
        case ED:
            high = 0x9F;
            break; // no surrogates
        case F0:
            low = 0x90;
            break; // no overlong four-byte form
        case F4:
            high = 0x8F;
            break; // nothing above U+10FFFF
        default:
            break;
        }
        if (b < low || b > high)
            return false;
        // Only the first continuation byte has a narrowed range; the ones after it allow 80–BF.
        range = Any;
        --expected;
    }
    // For example, a piece ending in E2 82 leaves expected 1 with range Any, so state 1.
    state = expected | (range << 2);
    return true;
}

// Only a reference is kept, so the device must outlive the reader.
TransferReader::TransferReader(QIODevice& device) : device_(device) {}

// The device is sought to its start twice, once for the encoding pass and once for parsing, which
// is why a sequential device is refused.
bool TransferReader::open() {
    if (device_.isSequential()) {
        error_ = QStringLiteral("it cannot be read from its start again (it is not a file)");
        return false;
    }
    if (!device_.seek(0)) {
        error_ = device_.errorString();
        return false;
    }
    int state = 0;
    bool utf8 = true;
    QByteArray piece;
    bool first = true;
    while (true) {
        piece = device_.read(pieceSize);
        if (piece.isEmpty()) {
            // An empty read means either the end or a failure; bytes still available, or not being
            // at the end, mark a failure.
            if (!device_.atEnd() || device_.bytesAvailable() > 0) {
                error_ = device_.errorString();
                return false;
            }
            break;
        }
        const char* data = piece.constData();
        qsizetype size = piece.size();
        // The mark is only looked for at the very start. A piece holds 256 KiB, so a file that
        // starts with the three bytes has all of them in its first piece.
        if (first && piece.startsWith("\xEF\xBB\xBF")) {
            data += 3;
            size -= 3;
        }
        first = false;
        // Once one piece fails the check, the later pieces are still read to the end but no longer
        // checked.
        if (utf8 && !validUtf8(data, size, state))
            utf8 = false;
    }
    // A file that ends in the middle of a character, with state not 0, is read as Windows-1252
    // too.
    encoding_ = utf8 && state == 0 ? Encoding::Utf8 : Encoding::Windows1252;
    if (!device_.seek(0)) {
        error_ = device_.errorString();
        return false;
    }
    // Resets the parsing state left by any earlier reading before the second pass starts.
    buffer_.clear();
    pos_ = 0;
    deviceDone_ = false;
    consumed_ = 0;
    line_ = 1;
    // The byte-order mark is no part of the first value.
    if (atEnd())
        return error_.isEmpty();
    // atEnd has filled the buffer once, but a device may hand over fewer than three bytes in one
    // read, so one more fill is tried before looking for the mark.
    if (buffer_.size() - pos_ < 3 && !deviceDone_)
        fill();
    if (buffer_.size() - pos_ >= 3 && buffer_.sliced(pos_, 3) == QByteArrayView("\xEF\xBB\xBF")) {
        // consumed_ counts the mark, so position() measures bytes of the device, mark included.
        pos_ += 3;
        consumed_ += 3;
    }
    return error_.isEmpty();
}

// Reads the next piece of the device behind what is left of the buffer; false at its end.
bool TransferReader::fill() {
    // After the device's end or a failed read, fill reads nothing more.
    if (deviceDone_)
        return false;
    // Dropping the bytes already parsed keeps the buffer at about one piece plus the unparsed
    // tail, instead of letting it grow with the file.
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    const qsizetype had = buffer_.size();
    buffer_.resize(had + pieceSize);
    const qint64 got = device_.read(buffer_.data() + had, pieceSize);
    // Shrinks the buffer back to the bytes actually read; a failed read (-1) adds nothing.
    buffer_.resize(had + std::max<qint64>(got, 0));
    if (got < 0)
        error_ = device_.errorString();
    if (got <= 0)
        deviceDone_ = true;
    return got > 0;
}

bool TransferReader::atEnd() {
    // Fills only when every buffered byte is used, so true means both the buffer and the device
    // are spent.
    return pos_ >= buffer_.size() && !fill();
}

QString TransferReader::decoded(const QByteArray& bytes) const {
    if (encoding_ == Encoding::Windows1252)
        return TextFile::decodeWindows1252(bytes);
    // Bytes below 0x80 read the same in UTF-8 and Latin-1, so an all-ASCII value is decoded with
    // fromLatin1.
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(bytes);
    }
    return QString::fromLatin1(bytes);
}

qsizetype TransferReader::ordinaryRun(bool quoted) const {
    // Never past the line's limit, so a line beyond it is found as it is read.
    const qsizetype end = std::min(buffer_.size(), pos_ + std::max<qsizetype>(0, lineLimit - recordBytes_));
    qsizetype at = pos_;
    const char* data = buffer_.constData();
    if (quoted) {
        while (at < end && data[at] != '"')
            ++at;
    } else {
        while (at < end && data[at] != ',' && data[at] != '\n' && data[at] != '\r')
            ++at;
    }
    return at - pos_;
}

void TransferReader::take(qsizetype run) {
    // Past the limit, bytes are only counted and skipped.
    if (!tooLong_)
        value_.append(buffer_.constData() + pos_, run);
    pos_ += run;
    consumed_ += run;
    recordBytes_ += run;
}

// The value's text, written into the room `out` has from the record before where it can.
void TransferReader::decodeInto(QString& out) const {
    if (encoding_ == Encoding::Windows1252) {
        out = TextFile::decodeWindows1252(value_);
        return;
    }
    // Writing into out's existing storage avoids a new string per value when the reused record
    // already has one. The first byte at or above 0x80 abandons this and decodes the whole value
    // as UTF-8.
    out.resize(value_.size());
    QChar* text = out.data();
    for (qsizetype i = 0; i < value_.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value_.at(i));
        if (byte >= 0x80) {
            out = QString::fromUtf8(value_);
            return;
        }
        text[i] = QChar(char16_t(byte));
    }
}

void TransferReader::endValue(Record& record) {
    if (!tooLong_) {
        // A reused record may still hold a string at this index from an earlier record; it is
        // written over, otherwise a new one is appended.
        if (valueCount_ < record.values.size())
            decodeInto(record.values[valueCount_]);
        else
            record.values.append(decoded(value_));
        ++valueCount_;
    }
    value_.resize(0); // keeps its room for the next value
}

bool TransferReader::next(Record& record) {
    for (;;) {
        valueCount_ = 0; // the values of the record before are written over
        record.quoted = false;
        record.problem.clear();
        value_.resize(0);
        recordBytes_ = 0;
        tooLong_ = false;
        // A failure found earlier stops every later call.
        if (!error_.isEmpty() || atEnd())
            return false;
        // Taken after any skipped empty lines, so it is the line the record's first byte is on.
        record.line = line_;

        enum State { ValueStart, Plain, Quoted, QuoteInQuoted };
        State state = ValueStart;
        bool ended = false;
        // Stays true only while the line has had no comma, no quote and no ordinary byte.
        bool lineEmpty = true;
        while (!ended) {
            if (atEnd()) {
                if (!error_.isEmpty())
                    return false;
                // The record is still returned, with the value read so far and this problem.
                if (state == Quoted)
                    record.problem = QStringLiteral("a value that starts with a double quote has no closing "
                                                    "quote before the end of the file");
                endValue(record);
                break;
            }
            const char c = buffer_.at(pos_);
            ++pos_;
            ++consumed_;
            // Past the limit, the values so far are dropped and their memory freed once. The rest
            // of the line is still read to its end, so the next record starts at a line's start.
            if (++recordBytes_ > lineLimit && !tooLong_) {
                tooLong_ = true;
                value_.clear();
                record.values.clear();
                value_.squeeze();
            }
            // Every consumed newline is counted, inside quotes or not, so record.line stays right
            // for the records after.
            if (c == '\n')
                ++line_;
            const auto keep = [&](char byte) {
                if (!tooLong_)
                    value_.append(byte);
            };
            switch (state) {
            case Quoted:
                if (c == '"') {
                    state = QuoteInQuoted;
                } else {
                    keep(c);
                    // The rest of the value up to its next quote, at once.
                    const qsizetype run = ordinaryRun(true);
                    // Line breaks inside the quoted run are counted here because take skips over
                    // them without looking.
                    for (qsizetype k = pos_; k < pos_ + run; ++k) {
                        if (buffer_.at(k) == '\n')
                            ++line_;
                    }
                    take(run);
                }
                continue;
            case QuoteInQuoted:
                // A doubled quote stands for one quote in the value.
                if (c == '"') {
                    keep('"');
                    state = Quoted;
                    continue;
                }
                // For example, with "ab"c, the problem is recorded, c is kept and the value ends
                // at the comma as abc.
                if (c != ',' && c != '\n' && c != '\r') {
                    if (record.problem.isEmpty())
                        record.problem =
                            QStringLiteral("a double quote inside a quoted value is not doubled");
                    keep(c);
                    state = Plain;
                    continue;
                }
                break; // the value ends as a plain one does
            case ValueStart:
                // Only a quote as a value's first byte opens a quoted value; anywhere else a quote
                // is an ordinary byte.
                if (c == '"') {
                    state = Quoted;
                    record.quoted = true;
                    lineEmpty = false;
                    continue;
                }
                break;
            case Plain:
                break;
            }
            // Outside quotes.
            if (c == ',') {
                endValue(record);
                state = ValueStart;
                lineEmpty = false;
            } else if (c == '\n') {
                endValue(record);
                ended = true;
            } else if (c == '\r' && (pos_ < buffer_.size() || fill()) && buffer_.at(pos_) == '\n') {
                ++pos_;
                ++consumed_;
                ++line_;
                endValue(record);
                ended = true;
            } else {
                keep(c);
                state = Plain;
                lineEmpty = false;
                take(ordinaryRun(false)); // the rest of the value, at once
            }
        }
        // Drops strings left over from a longer earlier record.
        record.values.resize(valueCount_);
        // A line over the limit comes back with no values and only the problem, and reading goes
        // on at the next line.
        if (tooLong_) {
            record.values.clear();
            record.problem = QStringLiteral("the line is longer than %1 bytes").arg(lineLimit);
            return true;
        }
        // An empty line: one empty value that stood in no quotes.
        if (lineEmpty && record.values.size() == 1 && record.values.constFirst().isEmpty() &&
            record.problem.isEmpty())
            continue;
        return true;
    }
}
