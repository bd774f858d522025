// Order of objects and ids, as the .NET formatter does it: the root gets id 1;
// a library gets the next id the first time a class of it is written; every
// object a member refers to gets the next id when the reference is written
// and is itself written later, first in first out. So for a record with a
// list: root 1, library 2, list 3, item array 4, items 5, 6, ...
#include "platform/nrbf/Writer.h"

#include <bit>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/nrbf/Format.h"

namespace nf::nrbf {

// Counts of 1 to 4 share the first capacity, 4; above that the next power of two is taken, so 5
// gives 8, 8 stays 8 and 9 gives 16.
std::size_t ListCapacity(std::size_t count) {
    if (count == 0) return 0;
    return count <= 4 ? 4 : std::bit_ceil(count);
}

namespace {

// Serves one stream only: ids, lookup tables and output are never reset. Queued jobs hold plain
// pointers into the record and its descriptions, so both must stay alive and unchanged until Run
// returns.
class StreamWriter {
public:
    explicit StreamWriter(std::string_view library) : libraryOverride_(library) {}

    std::vector<uint8_t> Run(const ClassInfo& cls, const void* record) {
        int32_t rootId = NextId();
        Byte(RecordType::SerializedStreamHeader);
        Int32(rootId);
        Int32(-1);  // header id
        Int32(1);   // major version
        Int32(0);   // minor version
        WriteClassObject(rootId, cls, record);
        // Writing an object may queue further ones, so the loop ends only when every reference
        // written so far has its object in the stream.
        while (!queue_.empty()) {
            // Copied before the pop, which destroys the queue's own element.
            Job job = queue_.front();
            queue_.pop_front();
            if (job.kind == Job::Object) WriteClassObject(job.id, *job.cls, job.object);
            else if (job.kind == Job::List) WriteList(job.id, *job.member, job.object);
            else WriteItemArray(job.id, *job.member, job.object);
        }
        Byte(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    // A list or array job keeps the record that owns the list, not the vector, because the
    // accessors in Member take the owner.
    struct Job {
        enum Kind { Object, List, Array } kind;
        int32_t id;
        const ClassInfo* cls;     // Object
        const Member* member;     // List, Array: the list member
        const void* object;       // the record (Object) or the list's owner
    };

    // Objects and libraries draw from this one counter. It throws before the increment could
    // overflow, so INT32_MAX itself is not handed out.
    int32_t NextId() {
        if (nextId_ == INT32_MAX) throw std::length_error("nrbf: too many objects");
        return nextId_++;
    }

    // Names written and lookup keys both come through here, so an override also reaches the
    // library named inside a list's type name.
    const std::string& LibraryOf(const ClassInfo& cls) const {
        return libraryOverride_.empty() ? cls.library : libraryOverride_;
    }

    // Writes a library record on first use and only looks up the id afterwards. Call it before the
    // first byte of the object that needs it, or the library record would land inside that object.
    int32_t Library(const ClassInfo& cls) {
        const std::string& name = LibraryOf(cls);
        auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        int32_t id = NextId();
        libraries_.emplace(name, id);
        Byte(RecordType::BinaryLibrary);
        Int32(id);
        String(name);
        return id;
    }

    void WriteClassObject(int32_t id, const ClassInfo& cls, const void* record) {
        int32_t library = Library(cls);
        // The library is part of the key, so classes of the same name from two libraries keep
        // separate metadata.
        std::string key = LibraryOf(cls) + "|" + cls.name;
        auto seen = metadata_.find(key);
        if (seen != metadata_.end()) {
            Byte(RecordType::ClassWithId);
            Int32(id);
            Int32(seen->second);
        } else {
            metadata_.emplace(key, id);
            Byte(RecordType::ClassWithMembersAndTypes);
            Int32(id);
            String(cls.name);
            Int32(static_cast<int32_t>(cls.members.size()));
            for (const Member& m : cls.members) String(m.name);
            // The type information is laid out in columns: all names, then all type tags, then the
            // extra detail for each tag. Merging these loops would change the format.
            for (const Member& m : cls.members)
                Byte(m.IsList() ? BinaryType::SystemClass : BinaryType::Primitive);
            for (const Member& m : cls.members) {
                if (m.IsList()) String(ListTypeName(m.element->name, LibraryOf(*m.element)));
                else Byte(m.type);
            }
            Int32(library);
        }
        // Values carry no names or tags of their own; a reader matches them to members purely by
        // this order.
        for (const Member& m : cls.members) {
            if (m.IsList()) {
                // The id is taken now but the list is written later, so a root with two lists from
                // its own library gives them 3 and 4 before either item array gets 5.
                int32_t listId = NextId();
                queue_.push_back({Job::List, listId, nullptr, &m, record});
                Byte(RecordType::MemberReference);
                Int32(listId);
            } else {
                Primitive(m.type, m.writtenAs ? *m.writtenAs : m.get(record));
            }
        }
    }

    // Writes the list object itself: a reference to its item array, its size and its version. The
    // items follow in a later array job.
    void WriteList(int32_t id, const Member& m, const void* owner) {
        const ClassInfo& element = *m.element;
        int32_t library = Library(element);
        std::string typeName = ListTypeName(element.name, LibraryOf(element));
        auto seen = metadata_.find(typeName);
        if (seen != metadata_.end()) {
            Byte(RecordType::ClassWithId);
            Int32(id);
            Int32(seen->second);
        } else {
            metadata_.emplace(typeName, id);
            Byte(RecordType::SystemClassWithMembersAndTypes);
            Int32(id);
            String(typeName);
            Int32(3);
            String(kListItems);
            String(kListSize);
            String(kListVersion);
            Byte(BinaryType::Class);
            Byte(BinaryType::Primitive);
            Byte(BinaryType::Primitive);
            String(element.name + "[]");
            Int32(library);
            Byte(PrimitiveType::Int32);
            Byte(PrimitiveType::Int32);
        }
        std::size_t count = m.listSize(owner);
        // The capacity is tested, not the count, because rounding up can overflow first: 2^30 + 1
        // items fit an int32_t, but their capacity of 2^31 does not.
        if (ListCapacity(count) > INT32_MAX) throw std::length_error("nrbf: list too long");
        int32_t arrayId = NextId();
        queue_.push_back({Job::Array, arrayId, nullptr, &m, owner});
        Byte(RecordType::MemberReference);
        Int32(arrayId);
        Int32(static_cast<int32_t>(count));
        // A list built by adding its items has been changed once per item.
        Int32(static_cast<int32_t>(count));
    }

    // Writes one reference per item, then nulls up to the capacity. The items themselves are
    // queued and follow as separate objects.
    void WriteItemArray(int32_t id, const Member& m, const void* owner) {
        const ClassInfo& element = *m.element;
        int32_t library = Library(element);
        std::size_t count = m.listSize(owner);
        std::size_t capacity = ListCapacity(count);
        Byte(RecordType::BinaryArray);
        Int32(id);
        Byte(BinaryArrayType::Single);
        Int32(1);  // rank
        Int32(static_cast<int32_t>(capacity));
        Byte(BinaryType::Class);
        String(element.name);
        Int32(library);
        for (std::size_t i = 0; i < count; ++i) {
            int32_t itemId = NextId();
            queue_.push_back({Job::Object, itemId, &element, nullptr, m.listAt(owner, i)});
            Byte(RecordType::MemberReference);
            Int32(itemId);
        }
        // Padding is run-length coded in the shortest form: 3 items leave one plain null, 5 leave
        // a run of 3 with a byte count, and 600 leave 424 of 1024 slots, which needs the four-byte
        // count. An empty or full list writes none.
        std::size_t nulls = capacity - count;
        if (nulls == 1) {
            Byte(RecordType::ObjectNull);
        } else if (nulls > 1 && nulls < 256) {
            Byte(RecordType::ObjectNullMultiple256);
            out_.push_back(static_cast<uint8_t>(nulls));
        } else if (nulls >= 256) {
            Byte(RecordType::ObjectNullMultiple);
            Int32(static_cast<int32_t>(nulls));
        }
    }

    template <class E>
    void Byte(E e) { out_.push_back(static_cast<uint8_t>(e)); }

    void Int32(int32_t v) { Primitive(PrimitiveType::Int32, static_cast<uint32_t>(v)); }

    // Emits the low bytes first by shifting, so Int32 1 becomes 01 00 00 00 whatever the host's
    // byte order.
    void Primitive(PrimitiveType type, uint64_t bits) {
        std::size_t n = PrimitiveSize(static_cast<uint8_t>(type));
        for (std::size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }

    // Length-prefixed UTF-8: the length in 7-bit groups, low group first.
    void String(const std::string& s) {
        if (s.size() > INT32_MAX) throw std::length_error("nrbf: string too long");
        uint32_t len = static_cast<uint32_t>(s.size());
        // The body runs at least once, so an empty string still writes its zero length. A length
        // of 300 becomes AC 02: the low seven bits with the continuation bit set, then 2.
        do {
            uint8_t group = len & 0x7f;
            len >>= 7;
            out_.push_back(len ? static_cast<uint8_t>(group | 0x80) : group);
        } while (len);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    std::string libraryOverride_;
    std::vector<uint8_t> out_;
    int32_t nextId_ = 1;
    std::map<std::string, int32_t> libraries_;
    std::map<std::string, int32_t> metadata_;  // class key -> id of its first object
    std::deque<Job> queue_;
};

}  // namespace

std::vector<uint8_t> Write(const ClassInfo& cls, const void* record, std::string_view library) {
    return StreamWriter(library).Run(cls, record);
}

}  // namespace nf::nrbf
