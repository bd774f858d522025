// The reader walks the stream once. The root object comes first; every other
// object must have been referred to before it appears, and the reference says
// what it must be (a list, a list's item array, an item of a known class), so
// each record is checked against exactly one expectation. Values go straight
// into the target records. Nothing is allocated from a count in the file
// before the bytes behind that count have been seen: a list is sized only
// after its item array's references have been read.
#include "platform/nrbf/Reader.h"

#include <map>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "platform/nrbf/Format.h"

namespace nf::nrbf {

std::string ReadResult::Message() const {
    return "byte " + std::to_string(offset) + ": " + error;
}

namespace {

// Thrown by Fail from any depth of the parse and caught in Read and PeekClass, so the code in
// between needs no error returns. It must not escape those two functions.
struct Fault {
    std::size_t offset;
    std::string error;
};

[[noreturn]] void Fail(std::size_t at, const std::string& expected, const std::string& found) {
    throw Fault{at, "expected " + expected + ", found " + found};
}

// Any byte may be passed: the enum's fixed underlying type makes the cast valid, and a number
// above 17 matches no case and reaches the last line, which prints the bare number.
std::string RecordName(uint8_t type) {
    switch (static_cast<RecordType>(type)) {
        case RecordType::SerializedStreamHeader: return "stream header (0)";
        case RecordType::ClassWithId: return "class record by id (1)";
        case RecordType::SystemClassWithMembers: return "system class record without types (2)";
        case RecordType::ClassWithMembers: return "class record without types (3)";
        case RecordType::SystemClassWithMembersAndTypes: return "system class record (4)";
        case RecordType::ClassWithMembersAndTypes: return "class record (5)";
        case RecordType::BinaryObjectString: return "string (6)";
        case RecordType::BinaryArray: return "array (7)";
        case RecordType::MemberPrimitiveTyped: return "typed primitive (8)";
        case RecordType::MemberReference: return "reference (9)";
        case RecordType::ObjectNull: return "null (10)";
        case RecordType::MessageEnd: return "message end (11)";
        case RecordType::BinaryLibrary: return "library record (12)";
        case RecordType::ObjectNullMultiple256: return "nulls (13)";
        case RecordType::ObjectNullMultiple: return "nulls (14)";
        case RecordType::ArraySinglePrimitive: return "primitive array (15)";
        case RecordType::ArraySingleObject: return "object array (16)";
        case RecordType::ArraySingleString: return "string array (17)";
    }
    return "record type " + std::to_string(type);
}

// A forward-only position in the bytes. Every read passes through Need before pos_ moves, so pos_
// never exceeds the size, the subtraction in Remaining cannot wrap, and a fault at the end of the
// file names the offset where the missing bytes should begin.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t pos() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    uint8_t U8(const std::string& what) {
        Need(1, what);
        return bytes_[pos_++];
    }

    // Assembles a little-endian value byte by byte, so the host's byte order does not matter: 2C
    // 01 gives 0x2C + (0x01 << 8) = 300. The result is zero-extended, so a negative number keeps
    // its sign only once it is narrowed to its own width, as I32 does. n must not exceed 8, or the
    // shift would pass the width of the result.
    uint64_t Bits(std::size_t n, const std::string& what) {
        Need(n, what);
        uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += n;
        return v;
    }

    int32_t I32(const std::string& what) {
        return static_cast<int32_t>(static_cast<uint32_t>(Bits(4, what)));
    }

    // Length-prefixed string: the length in up to five 7-bit groups.
    std::string String(const std::string& what) {
        std::size_t at = pos_;
        uint32_t len = 0;
        for (int group = 0;; ++group) {
            uint8_t b = U8("the length of " + what);
            // The fifth group adds bits 28 to 30, so at most 0x07 fits a non-negative 32-bit
            // length. A set continuation bit also makes the byte larger than 0x07, which is what
            // ends the loop after five bytes.
            if (group == 4 && b > 0x07) Fail(at, "the length of " + what, "a malformed length");
            // The lowest group comes first: 96 01 gives 0x16 + (1 << 7) = 22 + 128 = 150.
            len |= uint32_t{b & 0x7fu} << (7 * group);
            if (!(b & 0x80)) break;
        }
        if (len > kMaxStringBytes)
            Fail(at, what + " of at most " + std::to_string(kMaxStringBytes) + " bytes",
                 "a length of " + std::to_string(len));
        // The length is checked against the limit and the remaining bytes before the string is
        // built, so a false length cannot cause a large allocation.
        Need(len, what);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
        pos_ += len;
        return s;
    }

private:
    // Compares n with what is left instead of adding it to pos_, since the sum could overflow for
    // a huge n.
    void Need(std::size_t n, const std::string& what) {
        if (Remaining() < n) Fail(pos_, what, "the end of the file");
    }

    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// A member as a class record in the file declares it.
struct FileMember {
    std::string name;
    // Kept because Bind and BindList judge the types only after all members have been read, when
    // the cursor has long passed the byte to report.
    std::size_t typeOffset = 0;
    BinaryType type = BinaryType::Primitive;
    uint8_t primitive = 0;
    std::string typeName;    // SystemClass, Class
    int32_t library = 0;     // Class
    const Member* bound = nullptr;  // the described member it fills, if any
};

// Class metadata read from a class record, checked against what it must be.
struct Metadata {
    const ClassInfo* cls = nullptr;   // an object of this class
    const ClassInfo* listOf = nullptr;  // or a List<listOf>
    std::vector<FileMember> members;
};

// What a referenced object must be, and where its values go.
struct Expectation {
    enum Kind { Object, List, Array } kind = Object;
    const ClassInfo* cls = nullptr;  // Object: its class; List, Array: the item class
    const Member* member = nullptr;  // List, Array: the list member of the owners
    std::vector<void*> targets;      // Object: records to fill; List, Array: the owners
    int32_t size = 0;                // Array: the list's item count
};

std::string Describe(const Expectation& e) {
    if (e.kind == Expectation::Object) return "an object of class " + e.cls->name;
    if (e.kind == Expectation::List) return "the list " + e.member->name;
    return "the item array of the list " + e.member->name;
}

// The library part of "System.Collections.Generic.List`1[[Item, Library]]",
// or nothing when the name is not that of a list of `element`.
std::optional<std::string> ListLibrary(const std::string& name, const std::string& element) {
    std::string prefix = "System.Collections.Generic.List`1[[" + element + ", ";
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 2, 2, "]]") != 0)
        return std::nullopt;
    return name.substr(prefix.size(), name.size() - prefix.size() - 2);
}

// Parses one stream with a work list instead of recursion. If root 1 refers to list 2, the list is
// put in pending_; record 2 then adds its item array 3, and record 3 adds items 4 and 5. An id
// thus goes from unknown to pending_ to seen_ and never back, and nesting costs no stack depth. An
// instance serves one call of Run or Peek, because the cursor and the tables are not reset.
class StreamReader {
public:
    explicit StreamReader(std::span<const uint8_t> bytes) : in_(bytes) {}

    // The header is 17 bytes: the record type and four 32-bit numbers. It must be read first,
    // since rootId_ decides which object ReadObject accepts as the root.
    void ReadHeader() {
        uint8_t type = in_.U8("the stream header (0)");
        if (type != 0) Fail(0, "the stream header (0)", RecordName(type));
        std::size_t at = in_.pos();
        rootId_ = in_.I32("the root id");
        if (rootId_ <= 0) Fail(at, "a positive root id", std::to_string(rootId_));
        at = in_.pos();
        int32_t headerId = in_.I32("the header id");
        if (headerId != -1) Fail(at, "header id -1", std::to_string(headerId));
        at = in_.pos();
        int32_t major = in_.I32("the major version");
        int32_t minor = in_.I32("the minor version");
        if (major != 1 || minor != 0)
            Fail(at, "format version 1.0", std::to_string(major) + "." + std::to_string(minor));
    }

    // Library records may stand between any two objects, so they are handled in the same loop.
    // Only a message end leaves the loop normally; a wrong record or the end of the bytes throws.
    // The record's values are stored along the way, so a fault can leave it partly filled.
    ReadResult Run(const ClassInfo& cls, void* record) {
        ReadHeader();
        for (;;) {
            std::size_t at = in_.pos();
            uint8_t type = in_.U8(Wanted(cls));
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary: ReadLibrary(at); break;
                case RecordType::MessageEnd: return Finish(at, cls);
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::BinaryArray: ReadObject(at, static_cast<RecordType>(type), cls, record); break;
                default: Fail(at, Wanted(cls), RecordName(type));
            }
        }
    }

    // Needs no class description: it stops after the first class record's metadata and reads no
    // member values. Success therefore says nothing about the rest of the stream.
    ReadResult Peek() {
        ReadHeader();
        for (;;) {
            std::size_t at = in_.pos();
            uint8_t type = in_.U8("a class record (5)");
            if (type == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                ReadLibrary(at);
                continue;
            }
            if (type != static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes))
                Fail(at, "a class record (5)", RecordName(type));
            in_.I32("the object id");
            ReadResult r;
            r.className = in_.String("the class name");
            // The members are parsed only to move past them, because the library id stands behind
            // the member types.
            ReadMembers(at, r.className);
            std::size_t libAt = in_.pos();
            int32_t library = in_.I32("the library id of " + r.className);
            // Must come before the lookup: operator[] would silently add an empty name for an
            // unknown id.
            KnownLibrary(libAt, library);
            r.library = libraries_[library];
            r.ok = true;
            return r;
        }
    }

    const std::string& rootClass() const { return rootClass_; }
    const std::string& rootLibrary() const { return rootLibrary_; }

private:
    // Describes what fits the current state for a fault message, so it must be called before
    // rootSeen_ or pending_ changes.
    std::string Wanted(const ClassInfo& cls) const {
        if (!rootSeen_) return "the class record (5) of " + cls.name + " or a library record (12)";
        if (pending_.empty()) return "message end (11)";
        return "an object record or message end (11)";
    }

    void ReadLibrary(std::size_t at) {
        std::size_t idAt = in_.pos();
        int32_t id = in_.I32("the library id");
        if (id <= 0) Fail(idAt, "a positive library id", std::to_string(id));
        if (libraries_.count(id)) Fail(idAt, "a new library id", "id " + std::to_string(id) + " again");
        // Checked before the name is read and stored, which bounds the memory that library records
        // alone can take.
        if (libraries_.size() >= kMaxLibraries)
            Fail(at, "at most " + std::to_string(kMaxLibraries) + " library records", "more");
        libraries_[id] = in_.String("the library name");
    }

    // A list's type name carries the library's name and not its id, so this check has to go
    // through the values of the map.
    bool KnowsLibraryNamed(const std::string& name) const {
        for (const auto& [id, known] : libraries_)
            if (known == name) return true;
        return false;
    }

    void KnownLibrary(std::size_t at, int32_t id) {
        if (!libraries_.count(id))
            Fail(at, "the id of a library record read before", "id " + std::to_string(id));
    }

    ReadResult Finish(std::size_t at, const ClassInfo& cls) {
        if (!rootSeen_) Fail(at, Wanted(cls), "message end (11)");
        // An object that was referred to but never arrived would leave its targets at their
        // initial values, so the message end is refused. The map is ordered, so the message names
        // the missing object with the lowest id.
        if (!pending_.empty()) {
            const auto& [id, e] = *pending_.begin();
            Fail(at, Describe(e) + " (object " + std::to_string(id) + ") before the message end",
                 "message end (11)");
        }
        ReadResult r;
        r.ok = true;
        // The position just after the message end. Bytes behind it are not looked at here; the
        // caller can compare this with the file's size.
        r.end = in_.pos();
        return r;
    }

    void ReadObject(std::size_t at, RecordType type, const ClassInfo& cls, void* record) {
        std::size_t idAt = in_.pos();
        int32_t id = in_.I32("the object id");
        if (id <= 0) Fail(idAt, "a positive object id", std::to_string(id));
        if (seen_.count(id)) Fail(idAt, "a new object id", "id " + std::to_string(id) + " again");

        Expectation e;
        if (!rootSeen_) {
            if (type != RecordType::ClassWithMembersAndTypes) Fail(at, Wanted(cls), RecordName(uint8_t(type)));
            // The first object must carry the header's root id, and it gets its expectation from
            // the caller's class and record, as no reference leads to it.
            if (id != rootId_) Fail(idAt, "the root id " + std::to_string(rootId_), "id " + std::to_string(id));
            rootSeen_ = true;
            e.cls = &cls;
            e.targets.push_back(record);
        } else {
            auto it = pending_.find(id);
            if (it == pending_.end())
                Fail(idAt, "the id of an object referred to before", "id " + std::to_string(id));
            // Moved out and erased before the body is read, because reading the body adds new
            // entries to pending_.
            e = std::move(it->second);
            pending_.erase(it);
        }
        // Entered before the body is read, so a record that refers to itself is refused like any
        // other reference to an object already read. This rules out cycles.
        seen_.insert(id);

        switch (e.kind) {
            case Expectation::Object: ReadClassObject(at, type, id, e); break;
            case Expectation::List: ReadListObject(at, type, id, e); break;
            case Expectation::Array: ReadItemArray(at, type, e); break;
        }
    }

    // The member names and types of a class record (after its id).
    std::vector<FileMember> ReadMembers(std::size_t at, const std::string& className) {
        std::size_t countAt = in_.pos();
        int32_t count = in_.I32("the member count of " + className);
        // Every member takes at least a name length and a type byte.
        if (count < 0 || static_cast<std::size_t>(count) > kMaxMembers ||
            static_cast<std::size_t>(count) * 2 > in_.Remaining())
            Fail(countAt, "a member count the file can hold", std::to_string(count));
        std::vector<FileMember> members(static_cast<std::size_t>(count));
        for (FileMember& m : members) {
            m.name = in_.String("a member name of " + className);
            for (const FileMember& other : members) {
                // Stops at the member itself, so only earlier names are compared; the later ones
                // are still empty and would clash with an empty name.
                if (&other == &m) break;
                if (other.name == m.name) Fail(at, "distinct member names", "member " + m.name + " twice");
            }
        }
        for (FileMember& m : members) {
            m.typeOffset = in_.pos();
            uint8_t t = in_.U8("the type of member " + m.name);
            if (t != uint8_t(BinaryType::Primitive) && t != uint8_t(BinaryType::SystemClass) &&
                t != uint8_t(BinaryType::Class))
                Fail(m.typeOffset, "a primitive or class type for member " + m.name, "binary type " + std::to_string(t));
            m.type = static_cast<BinaryType>(t);
        }
        for (FileMember& m : members) {
            std::size_t infoAt = in_.pos();
            if (m.type == BinaryType::Primitive) {
                m.primitive = in_.U8("the primitive type of member " + m.name);
                // A size of 0 marks an unknown type. Letting it through would make ReadPrimitive
                // consume nothing and shift every later field.
                if (PrimitiveSize(m.primitive) == 0)
                    Fail(infoAt, "a known primitive type for member " + m.name, PrimitiveName(m.primitive));
            } else {
                m.typeName = in_.String("the type name of member " + m.name);
                if (m.type == BinaryType::Class) {
                    std::size_t libAt = in_.pos();
                    m.library = in_.I32("the library id of member " + m.name);
                    // Checked here so that BindList can hand this id on and MetadataFor can look
                    // up its name without another test.
                    KnownLibrary(libAt, m.library);
                }
            }
        }
        return members;
    }

    // Binds the file's members to the described ones; every described member must be there.
    void Bind(std::size_t at, const ClassInfo& cls, std::vector<FileMember>& members) {
        for (FileMember& fm : members) {
            for (const Member& m : cls.members)
                if (m.name == fm.name) fm.bound = &m;
            if (!fm.bound) {
                // An extra primitive can be skipped by its size, but an extra class member would
                // hold a reference to an object for which the description offers no expectation.
                if (fm.type != BinaryType::Primitive)
                    Fail(fm.typeOffset, "only the members of " + cls.name, "member " + fm.name + " of a class type");
                continue;  // an extra primitive member: its value is skipped
            }
            const Member& m = *fm.bound;
            if (m.IsList()) {
                std::optional<std::string> library;
                if (fm.type == BinaryType::SystemClass) library = ListLibrary(fm.typeName, m.element->name);
                // A list type is accepted only if its item class matches and its library was
                // declared by an earlier library record. The primitive branch below asks for the
                // exact type: an Int32 does not fill an Int64 member.
                if (!library || !KnowsLibraryNamed(*library))
                    Fail(fm.typeOffset, "member " + m.name + " of type List<" + m.element->name + ">",
                         fm.type == BinaryType::Primitive ? PrimitiveName(fm.primitive) : "type " + fm.typeName);
            } else if (fm.type != BinaryType::Primitive || fm.primitive != uint8_t(m.type)) {
                Fail(fm.typeOffset, "member " + m.name + " of type " + PrimitiveName(uint8_t(m.type)),
                     fm.type == BinaryType::Primitive ? PrimitiveName(fm.primitive) : "type " + fm.typeName);
            }
        }
        for (const Member& m : cls.members) {
            bool present = false;
            for (const FileMember& fm : members) present = present || fm.bound == &m;
            if (!present) Fail(at, "member " + m.name + " in class " + cls.name, "a class record without it");
        }
    }

    // The metadata an object record uses: read here, or an earlier one by id.
    const Metadata& MetadataFor(std::size_t at, RecordType type, int32_t id, const Expectation& e) {
        bool wantList = e.kind == Expectation::List;
        if (type == RecordType::ClassWithId) {
            std::size_t metaAt = in_.pos();
            int32_t metaId = in_.I32("the metadata id");
            auto it = metadata_.find(metaId);
            if (it == metadata_.end())
                Fail(metaAt, "the id of a class record read before", "id " + std::to_string(metaId));
            const Metadata& meta = it->second;
            // Classes are compared by address, so all expectations for one class must lead to the
            // same ClassInfo object, not to an equal copy.
            bool fits = wantList ? meta.listOf == e.cls : meta.cls == e.cls;
            if (!fits) Fail(metaAt, "metadata of " + Describe(e), "metadata of another class");
            return meta;
        }
        RecordType wanted = wantList ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes;
        if (type != wanted) Fail(at, RecordName(uint8_t(wanted)) + " for " + Describe(e), RecordName(uint8_t(type)));

        std::size_t nameAt = in_.pos();
        std::string name = in_.String("the class name");
        Metadata meta;
        meta.members = ReadMembers(at, name);
        if (wantList) {
            meta.listOf = e.cls;
            int32_t itemLibrary = BindList(at, *e.cls, meta.members);
            // The list's name must repeat the library of its own item array, so the name can be
            // checked only after the members have been read and BindList has returned that
            // library's id.
            std::string expected = ListTypeName(e.cls->name, libraries_[itemLibrary]);
            if (name != expected) Fail(nameAt, "class " + expected, "class " + name);
        } else {
            if (name != e.cls->name) Fail(nameAt, "class " + e.cls->name, "class " + name);
            meta.cls = e.cls;
            std::size_t libAt = in_.pos();
            int32_t library = in_.I32("the library id of " + name);
            KnownLibrary(libAt, library);
            // ReadObject lets only the root come first and the root must be a class record, so the
            // first class to get here is the root's. Its names are stored before Bind, so a result
            // that fails on a member still tells which class and library the file holds.
            if (!rootLibrarySet_) {
                rootLibrary_ = libraries_[library];
                rootClass_ = name;
                rootLibrarySet_ = true;
            }
            Bind(at, *e.cls, meta.members);
        }
        return metadata_[id] = std::move(meta);
    }

    // Checks a list's members; returns the library id of its item class.
    int32_t BindList(std::size_t at, const ClassInfo& element, std::vector<FileMember>& members) {
        bool items = false, size = false, version = false;
        int32_t itemLibrary = 0;
        for (FileMember& fm : members) {
            if (fm.name == kListItems) {
                if (fm.type != BinaryType::Class || fm.typeName != element.name + "[]")
                    Fail(fm.typeOffset, "member _items of type " + element.name + "[]", "another type");
                items = true;
                itemLibrary = fm.library;
            } else if (fm.name == kListSize || fm.name == kListVersion) {
                if (fm.type != BinaryType::Primitive || fm.primitive != uint8_t(PrimitiveType::Int32))
                    Fail(fm.typeOffset, "member " + fm.name + " of type Int32", "another type");
                (fm.name == kListSize ? size : version) = true;
            } else if (fm.type != BinaryType::Primitive) {
                Fail(fm.typeOffset, "only the members of a list", "member " + fm.name + " of a class type");
            }
        }
        if (!items || !size || !version)
            Fail(at, "members _items, _size and _version of a list", "a list record without them");
        return itemLibrary;
    }

    uint64_t ReadPrimitive(const FileMember& fm) {
        std::size_t at = in_.pos();
        uint64_t bits = in_.Bits(PrimitiveSize(fm.primitive), "the value of member " + fm.name);
        // Other values are refused because a bool has only two, and passing one on would hide
        // damage.
        if (fm.primitive == uint8_t(PrimitiveType::Boolean) && bits > 1)
            Fail(at, "a Boolean (0 or 1) for member " + fm.name, std::to_string(bits));
        return bits;
    }

    // A reference (9) to an object the reader has not met yet.
    int32_t ReadReference(const std::string& what) {
        std::size_t at = in_.pos();
        uint8_t type = in_.U8("a reference (9) to " + what);
        if (type != uint8_t(RecordType::MemberReference)) Fail(at, "a reference (9) to " + what, RecordName(type));
        std::size_t idAt = in_.pos();
        int32_t id = in_.I32("the id of " + what);
        // An id still in pending_ passes this test; Expect then decides whether both references
        // agree on what the object is.
        if (id <= 0 || seen_.count(id))
            Fail(idAt, "the id of an object not read yet", "id " + std::to_string(id));
        return id;
    }

    // When two references name the same pending object, they must agree on its kind, class and
    // list member, and their targets are joined. If slots 0 and 2 both refer to object 7, its one
    // record later fills both slots with equal, separate values.
    void Expect(std::size_t at, int32_t id, Expectation e) {
        auto it = pending_.find(id);
        if (it == pending_.end()) {
            pending_.emplace(id, std::move(e));
            return;
        }
        Expectation& have = it->second;
        if (have.kind != e.kind || have.cls != e.cls || have.member != e.member)
            Fail(at, "a reference to " + Describe(e), "a reference to " + Describe(have));
        have.targets.insert(have.targets.end(), e.targets.begin(), e.targets.end());
    }

    // Values are taken in the file's member order, which can differ from the description's. A list
    // contributes only its reference here; the list's own record follows later in the stream.
    void ReadClassObject(std::size_t at, RecordType type, int32_t id, const Expectation& e) {
        const Metadata& meta = MetadataFor(at, type, id, e);
        for (const FileMember& fm : meta.members) {
            const Member* m = fm.bound;
            if (m && m->IsList()) {
                std::size_t refAt = in_.pos();
                int32_t listId = ReadReference("the list " + m->name);
                Expectation list;
                list.kind = Expectation::List;
                list.cls = m->element;
                list.member = m;
                list.targets = e.targets;
                Expect(refAt, listId, std::move(list));
                continue;
            }
            // Read even when no described member is bound, to keep the cursor at the start of the
            // next value.
            uint64_t bits = ReadPrimitive(fm);
            if (m)
                for (void* target : e.targets) m->set(target, bits);
        }
    }

    void ReadListObject(std::size_t at, RecordType type, int32_t id, const Expectation& e) {
        const Metadata& meta = MetadataFor(at, type, id, e);
        std::optional<int32_t> arrayId;
        std::size_t arrayAt = 0;
        int32_t size = 0;
        for (const FileMember& fm : meta.members) {
            if (fm.name == kListItems) {
                arrayAt = in_.pos();
                arrayId = ReadReference("the item array of " + e.member->name);
            } else if (fm.name == kListSize) {
                std::size_t sizeAt = in_.pos();
                size = static_cast<int32_t>(ReadPrimitive(fm));
                // Each item needs at least its reference (5 bytes) still to come.
                if (size < 0 || static_cast<std::size_t>(size) > in_.Remaining() / 5)
                    Fail(sizeAt, "a list size the file can hold", std::to_string(size));
            } else {
                ReadPrimitive(fm);  // _version, or an extra primitive member
            }
        }
        Expectation array;
        array.kind = Expectation::Array;
        array.cls = e.cls;
        array.member = e.member;
        array.targets = e.targets;
        array.size = size;
        // Registered only after the loop, because the array's expectation carries the size and
        // _size may come after _items.
        Expect(arrayAt, *arrayId, std::move(array));
    }

    // The array may be longer than the list, since a .NET list keeps spare capacity: size 3 with
    // length 4 means three references and then one null. A null among the first three is refused,
    // so every item has a record to fill it.
    void ReadItemArray(std::size_t at, RecordType type, const Expectation& e) {
        const ClassInfo& element = *e.cls;
        if (type != RecordType::BinaryArray)
            Fail(at, "an array (7) for " + Describe(e), RecordName(uint8_t(type)));
        std::size_t fieldAt = in_.pos();
        uint8_t arrayType = in_.U8("the array kind");
        if (arrayType != uint8_t(BinaryArrayType::Single))
            Fail(fieldAt, "a single-dimension array (0)", "array kind " + std::to_string(arrayType));
        fieldAt = in_.pos();
        int32_t rank = in_.I32("the array rank");
        if (rank != 1) Fail(fieldAt, "rank 1", "rank " + std::to_string(rank));
        fieldAt = in_.pos();
        int32_t length = in_.I32("the array length");
        // The lower bound leaves room for every item of the list. A length of 0 with size 0 is
        // valid and skips the slot loop.
        if (length < e.size || length > kMaxArrayLength)
            Fail(fieldAt, "an array length from the list size " + std::to_string(e.size) + " to " +
                              std::to_string(kMaxArrayLength),
                 std::to_string(length));
        fieldAt = in_.pos();
        uint8_t itemType = in_.U8("the item type");
        if (itemType != uint8_t(BinaryType::Class))
            Fail(fieldAt, "items of a class type (4)", "binary type " + std::to_string(itemType));
        fieldAt = in_.pos();
        std::string itemClass = in_.String("the item class name");
        if (itemClass != element.name) Fail(fieldAt, "items of class " + element.name, "class " + itemClass);
        fieldAt = in_.pos();
        KnownLibrary(fieldAt, in_.I32("the item library id"));

        // References and nulls fill the slots in order: the list's items
        // first, then nulls up to the array's length.
        std::vector<std::pair<int32_t, std::size_t>> items;  // object id, slot; grows with bytes read
        std::vector<std::size_t> itemAt;
        int32_t slot = 0;
        while (slot < length) {
            std::size_t slotAt = in_.pos();
            std::string what = slot < e.size ? "a reference (9) to item " + std::to_string(slot)
                                             : "null (10, 13, 14) for unused slot " + std::to_string(slot);
            uint8_t t = in_.U8(what);
            if (t == uint8_t(RecordType::MemberReference)) {
                // A reference behind the list's items is refused, because those slots have no
                // place in the target list.
                if (slot >= e.size) Fail(slotAt, what, RecordName(t));
                std::size_t idAt = in_.pos();
                int32_t id = in_.I32("the id of item " + std::to_string(slot));
                if (id <= 0 || seen_.count(id))
                    Fail(idAt, "the id of an object not read yet", "id " + std::to_string(id));
                items.emplace_back(id, static_cast<std::size_t>(slot));
                itemAt.push_back(slotAt);
                ++slot;
                continue;
            }
            // One record can cover several slots. With length 8 and slot 3, a count of 5 ends the
            // array, while 6 is refused; the lower bound of 1 also keeps the loop moving forward.
            int64_t nulls = 0;
            if (t == uint8_t(RecordType::ObjectNull)) nulls = 1;
            else if (t == uint8_t(RecordType::ObjectNullMultiple256)) nulls = in_.U8("the null count");
            else if (t == uint8_t(RecordType::ObjectNullMultiple)) nulls = in_.I32("the null count");
            else Fail(slotAt, what, RecordName(t));
            if (slot < e.size) Fail(slotAt, what, RecordName(t));
            if (nulls < 1 || nulls > length - slot)
                Fail(slotAt, "a null count from 1 to " + std::to_string(length - slot), std::to_string(nulls));
            slot += static_cast<int32_t>(nulls);
        }

        // Every item has its reference in the bytes read, so this size is bounded by them.
        for (void* owner : e.targets) e.member->listResize(owner, items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            Expectation item;
            item.kind = Expectation::Object;
            item.cls = &element;
            // If several owners share this array, each item gets one target per owner, so its
            // record is stored in all of their lists.
            for (void* owner : e.targets) item.targets.push_back(e.member->listAtMut(owner, items[i].second));
            Expect(itemAt[i], items[i].first, std::move(item));
        }
    }

    Cursor in_;
    int32_t rootId_ = 0;
    bool rootSeen_ = false;
    bool rootLibrarySet_ = false;
    std::string rootClass_;
    std::string rootLibrary_;
    std::map<int32_t, std::string> libraries_;
    // Keyed by the id of the object whose record carried the metadata; objects read through a
    // record by id add no entry.
    std::map<int32_t, Metadata> metadata_;
    std::map<int32_t, Expectation> pending_;
    // Ids of objects whose records have been started. No id is in seen_ and pending_ at once,
    // which is how duplicate objects and backward references are told from valid ones.
    std::set<int32_t> seen_;
};

}  // namespace

// On failure the record may hold some of the values already read, so a caller that needs all or
// nothing passes a scratch record, as Decode does.
ReadResult Read(std::span<const uint8_t> bytes, const ClassInfo& cls, void* record) {
    StreamReader reader(bytes);
    ReadResult r;
    try {
        r = reader.Run(cls, record);
    } catch (const Fault& f) {
        r.ok = false;
        r.offset = f.offset;
        r.error = f.error;
    } catch (const std::bad_alloc&) {
        r.ok = false;
        r.error = "expected a record that fits in memory, found too large a one";
    }
    // Set on failure as well; both are empty when the fault came before the root's class and
    // library were read.
    r.className = reader.rootClass();
    r.library = reader.rootLibrary();
    return r;
}

// Faults become a result here as in Read, but there is no record to fill, so a failure has no
// other effect.
ReadResult PeekClass(std::span<const uint8_t> bytes) {
    StreamReader reader(bytes);
    try {
        return reader.Peek();
    } catch (const Fault& f) {
        ReadResult r;
        r.offset = f.offset;
        r.error = f.error;
        return r;
    }
}

}  // namespace nf::nrbf
