/*
 * Prints a save file as readable text. The class name is peeked from the bytes first and looked up
 * in a table of known records, which picks the decoder for the whole file. The record goes to out
 * as "#" header lines and name=value lines, complaints go to err, and the result is the exit
 * status, 0 or 1.
 */
#include "app/SaveTool.h"

#include <vector>

#include "game/data/SaveRecords.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/nrbf/Print.h"
#include "platform/nrbf/SaveFile.h"

namespace nf {

namespace {

// Library names come from the file: keep control bytes off the terminal.
std::string Printable(const std::string& s) {
    std::string out;
    // Unsigned, because a signed char of 0x80 or more would be negative, fail the test below and
    // index hex out of range. Such bytes pass unchanged, which keeps UTF-8 text readable. Byte
    // 0x1b becomes \x1b.
    for (unsigned char c : s) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Each record type gets its own instance with the same signature, so all fit the pointer in Kind.
// Nothing is printed until decoding has succeeded.
template <class R>
nrbf::ReadResult Show(const std::vector<uint8_t>& bytes, std::ostream& out) {
    R record{};
    nrbf::ReadResult r = nrbf::Decode(std::span<const uint8_t>(bytes), record);
    if (!r.ok) return r;
    out << "# class " << r.className << "\n";
    out << "# library " << Printable(r.library) << "\n";
    for (const auto& [name, value] : nrbf::PrintFields(R::Class(), &record)) out << name << "=" << value << "\n";
    // Extra bytes are no error: a record ending at 290 in a file of 300 bytes reports 10.
    if (r.end < bytes.size())
        out << "# " << bytes.size() - r.end << " bytes after the end of the record (ignored)\n";
    return r;
}

struct Kind {
    const nrbf::ClassInfo& cls;
    nrbf::ReadResult (*show)(const std::vector<uint8_t>&, std::ostream&);
};

}  // namespace

int RunSaveShow(const std::string& path, std::ostream& out, std::ostream& err) {
    // Never waits on a FIFO or a device given in a file's place.
    std::vector<uint8_t> bytes;
    fileio::ReadOutcome got = fileio::ReadRegularFile(path, bytes, nrbf::kMaxSaveFileBytes);
    // Damaged with no bytes is taken as over the size limit. Damaged with bytes goes on to the
    // decoder, which gives its own verdict.
    if (got.status == fileio::ReadStatus::Damaged && bytes.empty()) {
        err << "numberfall save show: " << path << " is larger than " << nrbf::kMaxSaveFileBytes
            << " bytes: not a save file\n";
        return 1;
    }
    if (got.status != fileio::ReadStatus::Read && got.status != fileio::ReadStatus::Damaged) {
        err << "numberfall save show: cannot open " << path << ": " << got.error << "\n";
        return 1;
    }

    // A new save record needs a row here to be shown.
    const Kind kinds[] = {
        {PlayerData::Class(), &Show<PlayerData>},
        {MoneyDataInFile::Class(), &Show<MoneyDataInFile>},
        {GemsDataInFile::Class(), &Show<GemsDataInFile>},
        {UpgradesDataInFile::Class(), &Show<UpgradesDataInFile>},
        {UpgradesShipInFile::Class(), &Show<UpgradesShipInFile>},
        {ShipData::Class(), &Show<ShipData>},
    };

    nrbf::ReadResult peek = nrbf::PeekClass(bytes);
    if (!peek.ok) {
        err << "numberfall save show: " << path << " cannot be read: " << peek.Message() << "\n";
        return 1;
    }
    for (const Kind& kind : kinds) {
        if (kind.cls.name != peek.className) continue;
        nrbf::ReadResult r = kind.show(bytes, out);
        if (r.ok) return 0;
        err << "numberfall save show: " << path << " cannot be read as " << kind.cls.name << ": " << r.Message()
            << "\n";
        return 1;
    }
    std::string known;
    for (const Kind& kind : kinds) known += (known.empty() ? "" : ", ") + kind.cls.name;
    // This name comes from the file and matched no known class, so it is escaped before printing.
    err << "numberfall save show: " << path << " holds class " << Printable(peek.className)
        << ", which is none of the save records (" << known << ")\n";
    return 1;
}

}  // namespace nf
