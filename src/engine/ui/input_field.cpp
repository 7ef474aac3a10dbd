/*
 * Edits one string in place and shows it through a label, with an optional placeholder and a caret
 * object that doubles as the selection band. `caret` and `anchor` are byte offsets into `text`;
 * the selection lies between them, and equal values mean that there is none. Typed and pasted text
 * goes through Insert, which filters it, while keys and the pointer move the two offsets. Each
 * path that changes the text or the offsets ends in Show, which brings the label, placeholder and
 * band up to date. Editing starts in OnSelect and finishes in EndEdit, on deselection or
 * disabling.
 */
#include "engine/ui/controls.h"

#include "engine/text/strings.h"

namespace Engine {

namespace {

/// The byte where the UTF-8 character before or after `at` starts.
int StepBack(const std::string& text, int at) {
    // Continuation bytes of UTF-8 have the form 10xxxxxx, so the walk goes on until it meets a
    // byte that is not one. In "né" (bytes 6E C3 A9), stepping back from 3 passes A9 at 2 and
    // stops at C3, giving 1. At the start it stays at 0.
    if (at <= 0) return 0;
    --at;
    while (at > 0 && (static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) & 0xC0) == 0x80) --at;
    return at;
}

// The mirror of StepBack: from 1 in "né" it skips the continuation byte at 2 and returns 3, the
// size. Callers may pass the end and get it back.
int StepForward(const std::string& text, int at) {
    const int size = static_cast<int>(text.size());
    if (at >= size) return size;
    ++at;
    while (at < size && (static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) & 0xC0) == 0x80) ++at;
    return at;
}

// Counts code points, not bytes: "né" is 2 here, though its size is 3. The character limit and the
// masks both need this count.
int CharacterCount(std::string_view text) {
    return static_cast<int>(ToUtf32(text).size());
}

}  // namespace

// Input field

void InputField::Describe(TypeBuilder<InputField>& type) {
    type.Base<Selectable>()
        .Field("text", &InputField::text, &InputField::SetText)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("multiLine", &InputField::multiLine)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Field("onSubmit", &InputField::onSubmit)
        .Property("focused", &InputField::IsFocused)
        .Property("caret", &InputField::CaretPosition)
        .Property("selectedText", &InputField::SelectedText);
}

// An equal value returns before the event, so a handler of onValueChanged that writes the same
// text back does not start an endless round. Any selection collapses, and the caret is pulled in
// when the new text is shorter.
void InputField::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    caret = anchor = std::min(caret, static_cast<int>(text.size()));
    Show();
    onValueChanged.Raise(text);
}

// Does what SetText does without raising onValueChanged, for callers that must not set off their
// own handlers. It has no test for equality, so the display is refreshed every time.
void InputField::SetTextSilently(std::string value) {
    text = std::move(value);
    caret = anchor = std::min(caret, static_cast<int>(text.size()));
    Show();
}

// `from` becomes the anchor and `to` the caret, in either order, so a selection can run backwards.
// Offsets out of range are clamped to the text.
void InputField::SetSelection(int from, int to) {
    const int size = static_cast<int>(text.size());
    anchor = std::clamp(from, 0, size);
    caret = std::clamp(to, 0, size);
    Show();
}

std::string InputField::SelectedText() const {
    const auto [low, high] = std::minmax(anchor, caret);
    return text.substr(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low));
}

// Judges one character against the text as it stands, with `position` the byte offset where it
// would go. The newline is tested first, since the next test turns down all control characters; a
// pasted "\r\n" thus loses its "\r" and, in a field of one line, its "\n" too.
bool InputField::ValidateCharacter(const std::string& current, int position, char32_t c) const {
    if (c == '\n') return multiLine;
    if (c < 32) return false;
    const bool digit = c >= '0' && c <= '9';
    // Everything beyond ASCII counts as a letter, so that accented and non-Latin names pass.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c > 127;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return digit;
        case ContentType::Integer:
            return digit || (c == '-' && position == 0 && current.find('-') == std::string::npos);
        // Point and comma share one allowance: once "3,5" holds a comma, a point is refused as
        // well.
        case ContentType::Decimal:
            return digit || (c == '-' && position == 0 && current.find('-') == std::string::npos) ||
                   ((c == '.' || c == ',') && current.find_first_of(".,") == std::string::npos);
        case ContentType::Alphanumeric:
            return digit || letter;
        // A space needs a character other than a space before it, so a name can't start with one.
        // The test of `position` also keeps the index from going below 0.
        case ContentType::Name:
            return letter || (c == ' ' && position > 0 && current[static_cast<std::size_t>(position - 1)] != ' ') ||
                   c == '\'' || c == '-';
        // The cast to char loses nothing here: characters above 127 have already passed as
        // letters.
        case ContentType::Email:
            return digit || letter ||
                   std::string_view("@.-_+!#$%&'*/=?^`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
    }
    return true;
}

void InputField::DeleteSelection() {
    const auto [low, high] = std::minmax(anchor, caret);
    text.erase(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low));
    // std::minmax returns references, so `low` and `high` are the anchor and the caret themselves.
    // The erase therefore has to come before this assignment. With no selection the erase takes 0
    // bytes and both offsets stay.
    caret = anchor = low;
}

// Replaces the selection with the characters that pass the filters. An empty `typed` just deletes
// the selection, which is how a cut works.
void InputField::Insert(std::string_view typed) {
    const std::string before = text;
    DeleteSelection();
    for (char32_t c : ToUtf32(typed)) {
        // Counted anew for each character and after the selection has gone, so replaced text gives
        // its room back. With a limit of 5, pasting "xyz" at the end of "abcd" adds the "x" and
        // stops.
        if (characterLimit > 0 && CharacterCount(text) >= characterLimit) break;
        if (!ValidateCharacter(text, caret, c)) continue;
        // The hook runs after the built-in rules and may swap the character for another; 0 drops
        // it. What it returns is not put through ValidateCharacter again.
        if (onValidateInput && (c = onValidateInput(text, caret, c)) == 0) continue;
        const std::string bytes = ToUtf8(std::u32string_view(&c, 1));
        text.insert(static_cast<std::size_t>(caret), bytes);
        // The caret moves by bytes: 2 for an "é", which keeps it on the start of a character.
        caret += static_cast<int>(bytes.size());
    }
    anchor = caret;
    Show();
    // Compared with the text before the deletion, so typing "a" over a selected "a" raises
    // nothing.
    if (text != before) onValueChanged.Raise(text);
}

void InputField::Show() {
    if (placeholder) placeholder->Owner().SetActive(text.empty());
    // Passwords and pins show one mask character for each character of the text; `text` itself
    // keeps what was typed.
    if (textComponent) {
        textComponent->SetText(contentType == ContentType::Password || contentType == ContentType::Pin
                                   ? std::string(static_cast<std::size_t>(CharacterCount(text)), maskCharacter)
                                   : text);
    }
    if (!caretObject || !textComponent) return;
    // The caret stands after the glyph before it; a selection is shown as a band.
    caretObject->SetActive(editing);
    auto& rect = caretObject->Require<UiRect>();
    const TextLayout& laid = textComponent->Layout();
    const Rect area = textComponent->Rectangle().LocalRect();
    // The right edge of the furthest glyph that starts before `index`, an offset into the shown
    // text; 0 when there is none.
    auto xOf = [&](int index) {
        float x = 0;
        for (const PlacedGlyph& glyph : laid.glyphs) {
            if (glyph.source < index) x = std::max(x, glyph.min.x + glyph.size.x);
        }
        return x;
    };
    const bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
    // The masked label has one byte for each character, so offsets into `text` must be turned into
    // character counts before they are compared with glyph sources. With "né7" and the caret at
    // byte 3, the shown caret is 2.
    const int shownCaret =
        masked ? CharacterCount(std::string_view(text).substr(0, static_cast<std::size_t>(caret))) : caret;
    const int shownAnchor =
        masked ? CharacterCount(std::string_view(text).substr(0, static_cast<std::size_t>(anchor))) : anchor;
    const float from = xOf(std::min(shownCaret, shownAnchor));
    const float to = xOf(std::max(shownCaret, shownAnchor));
    // Anchored to the left edge and stretched over the full height of the text's rectangle. The
    // width is that of the selection, but at least 2 units, so that a bare caret stays visible.
    rect.SetAnchors(Vec2(0, 0), Vec2(0, 1));
    rect.SetPivot(Vec2(0, 0.5f));
    rect.SetSizeDelta(Vec2(std::max(to - from, 2.0f), 0));
    rect.SetAnchoredPosition(Vec2(from + area.x - textComponent->Rectangle().LocalRect().x, 0));
}

// The byte offset in `text` nearest to a point of the screen. Without a text component it is the
// end; where the point can't be mapped into the rectangle, the caret stays put.
int InputField::IndexAt(Vec2 screen) const {
    if (!textComponent) return static_cast<int>(text.size());
    const auto local = textComponent->Rectangle().ScreenToLocal(screen, nullptr);
    if (!local) return caret;
    const TextLayout& laid = textComponent->Layout();
    const float x = local->x - textComponent->Rectangle().LocalRect().x;
    int index = 0;
    for (const PlacedGlyph& glyph : laid.glyphs) {
        // Past the middle of a glyph, the index is the one after it, so a press on the right half
        // of a letter puts the caret behind that letter.
        if (x > glyph.min.x + glyph.size.x / 2) index = StepForward(textComponent->Text(), glyph.source);
    }
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        // Masks are one byte a character: find the byte of that character of the text.
        int at = 0;
        for (int i = 0; i < index; ++i) at = StepForward(text, at);
        return at;
    }
    return std::min(index, static_cast<int>(text.size()));
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsUsable() || data.button != 0) return;
    // Both offsets go to the pressed place, which drops the old selection and gives a following
    // drag its fixed end.
    caret = anchor = IndexAt(data.position);
    Show();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnBeginDrag(PointerEventData&) {}

// Moves the caret alone; the anchor stays where the press put it, and the text between them
// becomes the selection.
void InputField::OnDrag(PointerEventData& data) {
    if (!editing) return;
    caret = IndexAt(data.position);
    Show();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (!IsUsable()) return;
    editing = true;
    Show();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    EndEdit();
}

// Deselection and disabling both come here, and the test of `editing` lets onEndEdit be raised
// once for each edit. The flag is cleared first, so that Show hides the caret and a handler that
// leads back here returns at once.
void InputField::EndEdit() {
    if (!editing) return;
    editing = false;
    Show();
    onEndEdit.Raise(text);
}

void InputField::OnKey(Key key) {
    if (!editing) {
        Selectable::OnKey(key);
        return;
    }
    Input& input = Service<Input>();
    const bool shift = input.IsHeld(Key::LeftShift) || input.IsHeld(Key::RightShift);
    const bool control = input.IsHeld(Key::LeftControl) || input.IsHeld(Key::RightControl);
    // With shift held the anchor stays and the selection grows or shrinks; otherwise it follows
    // the caret and the selection is gone.
    auto move = [&](int to) {
        caret = to;
        if (!shift) anchor = caret;
        Show();
    };
    // Shortcuts go by the letter on the key, whatever the keyboard's layout.
    const Key letter = control ? input.Letter(key) : key;
    // Where the layout gives no letter from A to Z, the key itself decides, so the arrows and Home
    // still work with control held.
    switch (letter >= Key::A && letter <= Key::Z ? letter : key) {
        case Key::Left:
            move(StepBack(text, caret));
            break;
        case Key::Right:
            move(StepForward(text, caret));
            break;
        case Key::Home:
            move(0);
            break;
        case Key::End:
            move(static_cast<int>(text.size()));
            break;
        case Key::Backspace:
        case Key::Delete: {
            // Without a selection, the neighbouring character is selected first, and the same
            // deletion then serves both cases. At either end of the text nothing gets selected, so
            // no event is raised.
            if (anchor == caret) anchor = key == Key::Backspace ? StepBack(text, caret) : StepForward(text, caret);
            const std::string before = text;
            DeleteSelection();
            Show();
            if (text != before) onValueChanged.Raise(text);
            break;
        }
        case Key::A:
            if (control) SetSelection(0, static_cast<int>(text.size()));
            break;
        case Key::C:
        case Key::X:
            if (control && anchor != caret && contentType != ContentType::Password) {
                input.SetClipboard(SelectedText());
                if (letter == Key::X) Insert("");
            }
            break;
        case Key::V:
            if (control) Insert(input.Clipboard());
            break;
        case Key::Return:
            if (multiLine && !control) {
                Insert("\n");
            } else {
                // Raised before the selection is given up, so handlers of onSubmit run while the
                // field is still being edited. In a field of many lines, control with Return leads
                // here.
                onSubmit.Raise(text);
                Service<PointerEvents>().SetSelected(nullptr);
            }
            break;
        case Key::Escape:
            Service<PointerEvents>().SetSelected(nullptr);
            break;
        case Key::Tab:
            Selectable::OnKey(key);
            break;
        default:
            break;
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // The caret is made once, as a child of the text's object, and kept for later enablings. It
    // takes no pointer events, which would otherwise land on it instead of the field.
    if (textComponent && !caretObject) {
        SceneObject& made = SceneObject::Create("Caret", &textComponent->Owner());
        made.Add<UiRect>();
        made.Add<Image>([&](Image& image) {
            image.SetColor(textComponent->GetColor().WithAlpha(0.5f));
            image.raycastTarget = false;
        });
        caretObject = &made;
    }
    Show();
}

void InputField::OnDisable() {
    // Comes before the base class's part, so that onEndEdit still goes out when a field is
    // disabled in the middle of an edit.
    EndEdit();
    Selectable::OnDisable();
}

}  // namespace Engine
