// The kinds of values that hold other values: enumerations, lists, optionals, maps, records and pointers.

#include <bit>

#include "engine/core/error.h"
#include "engine/core/types/value_types.h"

namespace Engine {

namespace {

// Records and pointers share this step. Each stored field's own type does the relinking, so the
// walk goes down through nested lists, maps and records; a field that is not stored is passed over
// before its address is asked for.
void RelinkFields(Instance record, Linker& linker) {
    for (const Field& field : record.type->fields) {
        if (field.IsStored()) field.type->Relink(field.locate(record.address), linker);
    }
}

}  // namespace

// Enumerations

std::string EnumType::Name() const {
    return ShortNameOf(Id());
}

// Takes a number, a name or a list of either. List items are combined bit by bit: names that stand
// for 1 and 4 give 5, and an empty list gives 0. A number need not belong to an enumerator, which
// lets the numbers that Write falls back on be read again.
void EnumType::Read(const ValueReader& in, void* value) const {
    const auto numberOf = [this](const ValueReader& item) -> std::int64_t {
        if (item.IsNumber()) return item.Integer();
        const std::string& name = item.Text();
        if (const auto found = Detail::ValueOf(Enumerators(), name)) return *found;
        std::vector<std::string_view> names;
        for (const Enumerator& enumerator : Enumerators()) names.push_back(enumerator.name);
        std::string hint = Suggest(name, names);
        // The names are spelled out only when Suggest offers nothing and there are at most 12 of
        // them, which keeps the message short.
        if (hint.empty() && !names.empty() && names.size() <= 12) {
            hint = " It is one of";
            for (std::size_t i = 0; i < names.size(); ++i)
                hint += fmt::format("{} \"{}\"", i == 0 ? ":" : ",", names[i]);
            hint += '.';
        }
        // The lambda has no value to return after this, so it relies on Fail not coming back.
        item.Fail(fmt::format("{} has no value \"{}\".{}", Name(), name, hint));
    };
    if (in.IsList()) {
        std::int64_t combined = 0;
        for (const ValueReader& item : in.Items()) combined |= numberOf(item);
        Set(value, combined);
    } else {
        Set(value, numberOf(in));
    }
}

void EnumType::Write(const ValueWriter& out, const void* value) const {
    const std::int64_t number = Get(value);
    const auto enumerators = Enumerators();
    // An exact match comes before any splitting into flags, so a named combination or a named zero
    // is written as that one name. Where two enumerators share a value, the first is used.
    for (const Enumerator& enumerator : enumerators) {
        if (enumerator.value == number) return out.Text(enumerator.name);
    }
    // Flags are written by their names, when every bit has one.
    std::vector<const Enumerator*> flags;
    std::int64_t covered = 0;
    for (const Enumerator& enumerator : enumerators) {
        // Enumerators that combine several bits are passed over, since their bits are found one at
        // a time. With flags 1, 2 and 4, the number 5 becomes the names of 1 and 4.
        if (enumerator.value > 0 && std::has_single_bit(static_cast<std::uint64_t>(enumerator.value)) &&
            (number & enumerator.value) != 0) {
            flags.push_back(&enumerator);
            covered |= enumerator.value;
        }
    }
    // A bit without a name makes the whole value a number: 9 with flags 1, 2 and 4 covers only 1,
    // so 9 is written. A zero without a name is written as 0, not as an empty list.
    if (number != 0 && covered == number) {
        out.BeginList();
        for (const Enumerator* flag : flags) out.Append().Text(flag->name);
    } else {
        out.Integer(number);
    }
}

void EnumType::Copy(const void* from, void* to) const {
    Set(to, Get(from));
}

// Lists

std::string ListType::Name() const {
    return "list of " + Element().Name();
}

void ListType::Read(const ValueReader& in, void* value) const {
    const auto items = in.Items();
    // Whatever was there goes, so that no item keeps fields of its predecessor.
    Copy(Make().get(), value);
    Resize(value, items.size());
    // Only a list that cannot be resized gets here with a different size: an array of 3 refuses 2
    // items instead of being filled in part.
    if (Size(value) != items.size()) {
        in.Fail(fmt::format("expected a list of {} items, not {}.", Size(value), items.size()));
    }
    for (std::size_t i = 0; i < items.size(); ++i) Element().Read(items[i], At(value, i));
}

void ListType::Write(const ValueWriter& out, const void* value) const {
    out.BeginList();
    const std::size_t size = Size(value);
    for (std::size_t i = 0; i < size; ++i) Element().Write(out.Append(), At(value, i));
}

// Copies item by item through the element type instead of assigning the container, so items that
// C++ cannot copy, such as unique pointers, work too. The second bound in the loop keeps within a
// target of fixed size.
void ListType::Copy(const void* from, void* to) const {
    if (from == to) return;
    const std::size_t size = Size(from);
    Resize(to, size);
    for (std::size_t i = 0; i < size && i < Size(to); ++i) Element().Copy(At(from, i), At(to, i));
}

void ListType::Relink(void* value, Linker& linker) const {
    const std::size_t size = Size(value);
    for (std::size_t i = 0; i < size; ++i) Element().Relink(At(value, i), linker);
}

std::string OptionalType::Name() const {
    return "optional " + Element().Name();
}

void OptionalType::Read(const ValueReader& in, void* value) const {
    // Emptying first makes the element start anew, so it keeps nothing of an earlier value. Null
    // then needs no further work.
    Resize(value, 0);
    if (in.IsNull()) return;
    Resize(value, 1);
    Element().Read(in, At(value, 0));
}

void OptionalType::Write(const ValueWriter& out, const void* value) const {
    if (Size(value) == 0) return out.Null();
    Element().Write(out, At(value, 0));
}

// Maps

std::string MapType::Name() const {
    return "map of " + Element().Name();
}

void MapType::Read(const ValueReader& in, void* value) const {
    // Nothing is cleared first: entries that the input does not name stay, and one that it does
    // name is read into the element already there.
    for (const auto& [key, member] : in.Members()) Element().Read(member, Insert(value, std::string(key)));
}

void MapType::Write(const ValueWriter& out, const void* value) const {
    out.BeginRecord();
    ForEach(value, [&](const std::string& key, void* element) { Element().Write(out.Member(key), element); });
}

void MapType::Copy(const void* from, void* to) const {
    // Without this check, Clear would empty the source as well.
    if (from == to) return;
    Clear(to);
    ForEach(from, [&](const std::string& key, void* element) { Element().Copy(element, Insert(to, key)); });
}

void MapType::Relink(void* value, Linker& linker) const {
    ForEach(value, [&](const std::string&, void* element) { Element().Relink(element, linker); });
}

// Records

void RecordType::Read(const ValueReader& in, void* value) const {
    const TypeInfo& record = Record();
    // A value that is not a record, such as a lone number, goes to the type's shorthand reader if
    // it has one; otherwise ReadFields receives it.
    if (!in.IsRecord() && record.readShorthand) return record.readShorthand(value, in);
    ReadFields({&record, value}, in);
}

void RecordType::Write(const ValueWriter& out, const void* value) const {
    WriteFields({&Record(), const_cast<void*>(value)}, out);
}

void RecordType::Copy(const void* from, void* to) const {
    if (from != to) CopyFields({&Record(), const_cast<void*>(from)}, {&Record(), to});
}

void RecordType::Relink(void* value, Linker& linker) const {
    RelinkFields({&Record(), value}, linker);
}

// Pointers

std::string PointerType::Name() const {
    return Declared().name;
}

// Replaces what the pointer holds with a new object of `type`, or with nothing when `type` is
// null. The result carries the address of the whole object, from which its fields are located; the
// pointer gets the upcast address, which can differ when there are several bases.
Instance PointerType::Emplace(void* pointer, const TypeInfo* type) const {
    if (!type) {
        Adopt(pointer, nullptr);
        return {};
    }
    // Checked before anything is made or adopted, so a refused type leaves the pointer as it was.
    if (!type->create || !type->IsA(Declared())) {
        throw Error("A {} cannot be made to stand for a {}.", type->name, Declared().name);
    }
    void* made = type->create();
    Adopt(pointer, type->Upcast(made, Declared()));
    return {type, made};
}

void PointerType::Read(const ValueReader& in, void* value) const {
    if (in.IsNull()) {
        Emplace(value, nullptr);
        return;
    }
    const TypeInfo& declared = Declared();
    if (!in.IsRecord()) {
        // Shorthand carries no type name, so it can only make the declared type, which must
        // therefore be one that can be created.
        if (!declared.readShorthand || !declared.create)
            in.Fail(fmt::format("expected a {} as an object {{...}}.", declared.name));
        const Instance made = Emplace(value, &declared);
        return declared.readShorthand(made.address, in);
    }
    const TypeInfo* type = &declared;
    if (const auto name = in.Find("type")) {
        type = &ReadTypeName(*name, declared);
    } else if (!declared.create) {
        in.Fail(fmt::format("needs a \"type\": {} is only the common base of several kinds.", declared.name));
    }
    // The fields are read into a new object, so those that the input leaves out have their initial
    // values and not those of the previous pointee.
    ReadFields(Emplace(value, type), in, {"type"});
}

void PointerType::Write(const ValueWriter& out, const void* value) const {
    const Instance pointee = Pointee(value);
    if (!pointee) return out.Null();
    out.BeginRecord();
    // The type is named only where it differs from the declared one, which Read assumes when there
    // is no name. The short name serves if looking it up leads back to this very type; otherwise
    // the full name tells it apart.
    if (pointee.type != &Declared()) {
        const bool nameIsEnough = FindType(pointee.type->name) == pointee.type;
        out.Member("type").Text(nameIsEnough ? pointee.type->name : pointee.type->fullName);
    }
    WriteFields(pointee, out);
}

void PointerType::Copy(const void* from, void* to) const {
    // Emplace destroys what the target held, which here would be the original itself, before its
    // fields were copied.
    if (from == to) return;
    const Instance original = Pointee(from);
    const Instance copy = Emplace(to, original.type);
    if (original) CopyFields(original, copy);
}

void PointerType::Relink(void* value, Linker& linker) const {
    if (const Instance pointee = Pointee(value)) RelinkFields(pointee, linker);
}

}  // namespace Engine
