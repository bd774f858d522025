/*
 * Turns a run into a line-based text file and back, and computes the hashes that tell whether two
 * runs had the same content and ended in the same state. WriteReplay and ReadReplay mirror each
 * other line by line, so a change to the layout must be made in both, together with kReplayFormat.
 * ReadSaves supplies save files in a fixed order, which StateHash also relies on. Reading is
 * strict: the first line that departs from the expected order or range ends it with a reason.
 */
#include "game/replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "game/economy/Money.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {

// A replay is text of a few megabytes at most; anything far larger is not one.
constexpr std::uintmax_t kMaxReplayBytes = 64u << 20;
// Limits the decoded bytes; the reader compares it with hex text, so a save may take up to
// 2,097,152 digits.
constexpr std::size_t kMaxSaveBytes = 1u << 20;
// 5,184,000 frames, at 60 frames a second.
constexpr long kMaxFrames = 60L * 60 * 60 * 24; // a day of game time

// 64-bit FNV-1a: each byte is xored in, then the whole is multiplied, wrapping as unsigned
// arithmetic does. The result depends on the order of the calls, so callers must feed data in a
// reproducible order.
class Fnv {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    void Text(const std::string& s) {
        Bytes(s.data(), s.size());
        // Hashes the literal's closing zero byte as a separator. Without it "ab" then "c" would
        // hash like "a" then "bc".
        Bytes("", 1);
    }
    // Hashes the value's bytes as they lie in memory, so width and byte order count. Callers name
    // std::uint64_t where a type's width could differ between platforms; do not pass a struct with
    // padding.
    template <class T> void Value(T v) { Bytes(&v, sizeof v); }
    std::string Hex() const {
        // Sixteen digits and the closing zero. The format pads with leading zeros, because
        // ReadReplay accepts a content hash of exactly 16 digits.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
        return buf;
    }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// False when the file cannot be opened or a read error occurs. An empty file succeeds with empty
// bytes.
bool ReadWhole(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type matters: a negative char would shift to a negative index into digits. Byte
    // 79 gives "4f", from 79 >> 4 = 4 and 79 & 15 = 15.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes only what ToHex writes: lowercase digits in pairs. "4f" becomes 4 * 16 + 15 = 79, and an
// empty string gives empty bytes. After a failure, out may hold the bytes decoded so far.
bool FromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Quantised to a 1/1024 pixel, so -0 and 0 hash alike.
std::int64_t Quantised(double v) { return std::isfinite(v) ? std::llround(v * 1024.0) : INT64_MIN; }

} // namespace

// The list serves three ends: what ReadSaves collects, which names ReadReplay accepts, and the
// order in which StateHash takes the records. Reordering the .dat names therefore changes state
// hashes.
const std::vector<std::string>& ReplaySaveNames() {
    static const std::vector<std::string> names = {"save_02.dat",       "player_data.dat",        "money_data.dat",
                                                   "GemsData.dat",      "upgrades_data.dat",      "upgrades_Ship_data.dat",
                                                   "prefs.json"};
    return names;
}

std::vector<std::pair<std::string, std::string>> ReadSaves(const std::filesystem::path& dataDir) {
    std::vector<std::pair<std::string, std::string>> saves;
    for (const std::string& name : ReplaySaveNames()) {
        std::string bytes;
        std::error_code ec;
        // A file that is missing or cannot be read gets no entry, while an empty one is kept with
        // empty bytes.
        if (std::filesystem::is_regular_file(dataDir / name, ec) && ReadWhole(dataDir / name, bytes))
            saves.emplace_back(name, bytes);
    }
    return saves;
}

std::string ContentHash(const std::filesystem::path& assetsDir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(std::filesystem::relative(it->path(), assetsDir, ec));
    // Directory order is unspecified, so without the sort the same assets could hash differently
    // on two machines. Comparing generic_string keeps forward slashes on every platform.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });
    Fnv h;
    for (const auto& rel : files) {
        std::string bytes;
        ReadWhole(assetsDir / rel, bytes);
        h.Text(rel.generic_string());
        // The size marks where a file's bytes end, so bytes moved from one file into the next
        // still change the hash.
        h.Value<std::uint64_t>(bytes.size());
        h.Bytes(bytes.data(), bytes.size());
    }
    return h.Hex();
}

std::string StateHash(const Runtime& rt, const std::filesystem::path& dataDir) {
    Fnv h;
    const GameObject* last = nullptr;
    for (const Component* c : rt.FindObjectsOfType<Component>()) {
        const GameObject* o = c->gameObject();
        // Drops only neighbouring repeats: an object is hashed once as long as the search lists
        // its components side by side.
        if (o == last) continue;
        last = o;
        const Vec3 p = o->position();
        h.Text(o->name);
        // Rounding to steps of 1/1024 turns 1.5 into 1536; a value that is not finite becomes
        // INT64_MIN.
        h.Value(Quantised(p.x));
        h.Value(Quantised(p.y));
        h.Value(Quantised(p.z));
    }
    // Hit points come in a pass of their own, in the order the search returns the enemies, not
    // next to the object they belong to.
    for (const Enemy* e : rt.FindObjectsOfType<Enemy>()) h.Value(Quantised(e->currentHealth));
    // With no Money present the bank counts as 0, the same as an empty bank.
    h.Value<std::uint64_t>(Money::instance() ? Money::instance()->HowMuchMoneyDoIHave() : 0);
    for (const auto& [name, bytes] : ReadSaves(dataDir)) {
        if (!name.ends_with(".dat")) continue; // preferences are not records
        h.Text(name);
        h.Bytes(bytes.data(), bytes.size());
    }
    return h.Hex();
}

bool WriteReplay(const std::filesystem::path& path, const ReplayFile& r, std::string* error) {
    // Binary mode keeps each "\n" a single byte. With translated line ends, the reader, also
    // binary, would find a carriage return after "end" and refuse the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    out << "numberfall replay " << kReplayFormat << "\n";
    out << "game " << r.gameVersion << "\n";
    out << "content " << r.contentHash << "\n";
    out << "seed " << r.seed << "\n";
    // With neither flag set the line is the bare word "flags", which the reader's field check
    // accepts as an empty value.
    out << "flags" << (r.debug ? " debug" : "") << (r.capture ? " capture" : "") << "\n";
    out << "frames " << r.frames << "\n";
    for (const auto& [name, bytes] : r.saves) out << "save " << name << " " << ToHex(bytes) << "\n";
    // The count comes before the inputs so that the reader can tell a truncated file from a
    // complete one.
    out << "input " << r.input.size() << "\n";
    for (const InputOp& op : r.input) out << FormatInputOp(op) << "\n";
    out << "end\n";
    // Flushing before the check brings out late failures such as a full disk; left to the
    // destructor, they would go unreported.
    out.flush();
    if (!out) {
        if (error) *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadReplay(const std::filesystem::path& path, ReplayFile& r, std::string* error) {
    // Starts from defaults, so nothing of an earlier replay survives. After a failure r holds
    // whatever was read up to then; use it only when the result is true.
    r = ReplayFile{};
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "cannot read the replay " + path.string() + ": not a readable file";
        return false;
    }
    if (size > kMaxReplayBytes) {
        if (error) *error = "the replay " + path.string() + " is " + std::to_string(size >> 20) + " MB, far larger than any replay";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the replay " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    int lineNo = 0;
    std::string line;
    // Returns false so that a caller can report and leave in one statement. The number is that of
    // the last line read; running out of lines does not advance it.
    auto fail = [&](const std::string& why) {
        if (error) *error = "the replay " + path.string() + " is damaged (line " + std::to_string(lineNo) + "): " + why;
        return false;
    };
    auto next = [&]() {
        if (!std::getline(in, line)) return false;
        ++lineNo;
        return true;
    };
    // "KEY VALUE" with the key checked; the value is the rest of the line.
    auto field = [&](const char* key, std::string& value) {
        if (!next()) return fail(std::string("the file ends before its \"") + key + "\" line (truncated?)");
        const std::string k = std::string(key) + " ";
        // rfind with position 0 is a starts-with test. The second comparison admits a bare key
        // without the space.
        if (line.rfind(k, 0) != 0 && line != key) return fail(std::string("expected the \"") + key + "\" line");
        value = line.size() > k.size() ? line.substr(k.size()) : "";
        return true;
    };
    auto number = [&](const std::string& s, long long lo, long long hi, long long& out) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so a stale value would
        // refuse a good number. The test on end refuses trailing text such as "12x".
        errno = 0;
        out = s.empty() || s[0] == '-' ? -1 : std::strtoll(s.c_str(), &end, 10);
        return !s.empty() && s[0] != '-' && errno == 0 && end == s.c_str() + s.size() && out >= lo && out <= hi;
    };
    if (!next()) return fail("the file is empty");
    const std::string magic = "numberfall replay ";
    if (line.rfind(magic, 0) != 0) return fail("it does not start with \"numberfall replay\"; not a replay");
    if (line != magic + std::to_string(kReplayFormat))
        return fail("its format is \"" + line.substr(magic.size(), 20) + "\"; this game reads format " +
                    std::to_string(kReplayFormat));
    std::string v;
    long long n = 0;
    if (!field("game", r.gameVersion)) return false;
    if (r.gameVersion.empty() || r.gameVersion.size() > 40) return fail("no game version");
    if (!field("content", r.contentHash)) return false;
    if (r.contentHash.size() != 16 || r.contentHash.find_first_not_of("0123456789abcdef") != std::string::npos)
        return fail("the content hash is not 16 hex digits");
    if (!field("seed", v)) return false;
    {
        char* end = nullptr;
        errno = 0;
        r.seed = std::strtoull(v.c_str(), &end, 10);
        // The seed uses the full unsigned 64-bit range, which number cannot hold. The minus sign
        // is refused by hand because strtoull would accept "-1" and wrap it to the largest value.
        if (v.empty() || v[0] == '-' || errno || end != v.c_str() + v.size()) return fail("the seed is not a whole number");
    }
    if (!field("flags", v)) return false;
    {
        std::istringstream words(v);
        for (std::string w; words >> w;) {
            if (w == "debug") r.debug = true;
            else if (w == "capture") r.capture = true;
            else return fail("unknown flag \"" + w.substr(0, 40) + "\"");
        }
    }
    if (!field("frames", v)) return false;
    if (!number(v, 0, kMaxFrames, n)) return fail("the frame count is not a whole number from 0 to a day of frames");
    r.frames = static_cast<long>(n);
    std::set<std::string> seen;
    for (;;) {
        if (!next()) return fail("the file ends before its \"input\" line (truncated?)");
        // The first line that is not a save stays in line and is checked as the input line after
        // the loop, so no next() may come between.
        if (line.rfind("save ", 0) != 0) break;
        // Position 5 is just past "save ". For "save prefs.json 7b7d" the space is found at 15,
        // the name is what lies between, and the hex from 16 on decodes to two bytes.
        const std::size_t space = line.find(' ', 5);
        const std::string name = line.substr(5, space == std::string::npos ? std::string::npos : space - 5);
        // Only the game's own file names: a replay never writes anywhere else.
        if (std::find(ReplaySaveNames().begin(), ReplaySaveNames().end(), name) == ReplaySaveNames().end())
            return fail("\"" + name.substr(0, 40) + "\" is not one of the game's save files");
        if (!seen.insert(name).second) return fail(name + " is given twice");
        const std::string hex = space == std::string::npos ? "" : line.substr(space + 1);
        std::string bytes;
        // Checked before decoding, so an oversized save costs no second buffer.
        if (hex.size() > 2 * kMaxSaveBytes) return fail(name + " is larger than any save file");
        if (!FromHex(hex, bytes)) return fail("the bytes of " + name + " are not hex digits");
        r.saves.emplace_back(name, bytes);
    }
    if (line.rfind("input ", 0) != 0) return fail("expected the \"input\" line");
    if (!number(line.substr(6), 0, 50'000'000, n)) return fail("the input count is not a whole number");
    const long long count = n;
    // The count is only a claim until the lines are read, so at most a million entries are
    // reserved up front; a longer list grows as it is filled.
    r.input.reserve(static_cast<std::size_t>(std::min<long long>(count, 1'000'000)));
    long lastFrame = 0;
    for (long long i = 0; i < count; ++i) {
        if (!next()) return fail("the file ends after " + std::to_string(i) + " of its " + std::to_string(count) + " inputs (truncated?)");
        InputOp op;
        std::string why;
        if (!ParseInputOp(line, op, &why)) return fail(why);
        // Equal frames are allowed, since one frame can carry several inputs. As lastFrame starts
        // at 0, a negative frame is refused too.
        if (op.frame < lastFrame) return fail("frame " + std::to_string(op.frame) + " comes after frame " + std::to_string(lastFrame));
        if (op.frame > r.frames) return fail("frame " + std::to_string(op.frame) + " is past the run's last frame");
        lastFrame = op.frame;
        r.input.push_back(op);
    }
    if (!next()) return fail("the file ends before its \"end\" line (truncated?)");
    if (line != "end") return fail("expected \"end\" after the inputs");
    // The newline that closes the "end" line does not count as another line, but an extra blank
    // line does.
    if (next()) return fail("more follows the \"end\" line");
    return true;
}

} // namespace nf
