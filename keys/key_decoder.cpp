#include "keys/key_decoder.h"

#include <optional>

#include "keys/pc_key_table.h"
#include "pc/console.h"
#include "pc/us_keyboard.h"

namespace {

constexpr int MAX_GROUPS = 4;
constexpr int MAX_SUBS = 3;

// The parameters of a CSI or SS3 sequence: up to 4 groups split by ';', each of up to 3 values
// split by ':' (kitty's key code:alternates ; modifiers:event). Missing values are 0.
struct Params {
    char marker = 0;  // a leading '<', '=', '>' or '?': a reply or a private form
    bool intermediate = false;
    int count = 0;  // groups given
    int value[MAX_GROUPS][MAX_SUBS] = {};

    int at(int group, int sub = 0) const { return group < count ? value[group][sub] : 0; }
    int modifiers(int group) const { return at(group) > 0 ? at(group) : 1; }
};

Params parse_params(std::string_view raw) {
    Params p;
    size_t i = 0;
    if (!raw.empty() && raw[0] >= '<' && raw[0] <= '?') p.marker = raw[i++];
    if (i == raw.size()) return p;
    int group = 0, sub = 0;
    p.count = 1;
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c >= '0' && c <= '9') {
            if (group < MAX_GROUPS && sub < MAX_SUBS) {
                int& v = p.value[group][sub];
                v = v > 99'999 ? v : v * 10 + (c - '0');  // no key code is that long
            }
        } else if (c == ';') {
            ++group;
            sub = 0;
            if (group < MAX_GROUPS) p.count = group + 1;
        } else if (c == ':') {
            ++sub;
        } else {
            p.intermediate = true;
        }
    }
    return p;
}

std::optional<NavigationKey> navigation_for_final(uint8_t f) {
    switch (f) {
    case 'A':
    case 'a': return NavigationKey::Up;
    case 'B':
    case 'b': return NavigationKey::Down;
    case 'C':
    case 'c': return NavigationKey::Right;
    case 'D':
    case 'd': return NavigationKey::Left;
    case 'H': return NavigationKey::Home;
    case 'F': return NavigationKey::End;
    default: return std::nullopt;
    }
}

// The keys sent as CSI n ~ (and rxvt's CSI n $ / ^ / @ with Shift, Ctrl, Ctrl-Shift).
std::optional<PcKeystroke> tilde_key(int n, KeyMods mods) {
    switch (n) {
    case 1:
    case 7: return pc_navigation_key(NavigationKey::Home, mods);
    case 2: return pc_navigation_key(NavigationKey::Ins, mods);
    case 3: return pc_navigation_key(NavigationKey::Del, mods);
    case 4:
    case 8: return pc_navigation_key(NavigationKey::End, mods);
    case 5: return pc_navigation_key(NavigationKey::PgUp, mods);
    case 6: return pc_navigation_key(NavigationKey::PgDn, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return pc_function_key(n - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return pc_function_key(n - 11, mods);
    default: return std::nullopt;  // F11/F12, a paste's end 201 outside a paste, the unknown
    }
}

int rxvt_modifiers(uint8_t f) { return f == '$' ? 2 : f == '^' ? 5 : f == '@' ? 6 : 1; }

void emit(std::optional<PcKeystroke> key, KeySink& keys) {
    if (key) keys.push_back(*key);
}

constexpr PcKeystroke ALT_O{0x00, 0x18};

// The mouse's buttons as SGR reports number them: the modifier bits, motion, and the buttons
// that are a wheel.
constexpr int MOUSE_SHIFT = 4, MOUSE_META = 8, MOUSE_CTRL = 16, MOUSE_MOTION = 32;
constexpr int MOUSE_PRIMARY = 0, WHEEL_UP = 64, WHEEL_DOWN = 65, WHEEL_LEFT = 66, WHEEL_RIGHT = 67;
// The legacy report's bytes after CSI M: button, column, row.
constexpr uint8_t X10_REPORT_BYTES = 3;

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::deque<PcKeystroke>& keys) {
    KeySink sink(keys);
    feed_all(bytes, sink);
}

void KeyDecoder::feed(std::string_view bytes, std::deque<PcInput>& input) {
    KeySink sink(input);
    feed_all(bytes, sink);
}

void KeyDecoder::feed_all(std::string_view bytes, KeySink& keys) {
    for (char c : bytes) feed_byte(static_cast<uint8_t>(c), keys);
}

void KeyDecoder::timeout(std::deque<PcKeystroke>& keys) {
    KeySink sink(keys);
    timeout_into(sink);
}

void KeyDecoder::timeout(std::deque<PcInput>& input) {
    KeySink sink(input);
    timeout_into(sink);
}

void KeyDecoder::timeout_into(KeySink& keys) {
    if (state_ == State::Escape) keys.push_back(ESC_KEY);
    if (state_ == State::Ss3 && param_count_ == 0) keys.push_back(ALT_O);
    reset();
}

void KeyDecoder::sgr_mouse_press(int button, int column, int row, KeySink& keys) const {
    if (button & MOUSE_MOTION) return;
    const bool shift = (button & MOUSE_SHIFT) != 0;
    std::optional<PcPointer> report;
    switch (button & ~(MOUSE_SHIFT | MOUSE_META | MOUSE_CTRL)) {
    case MOUSE_PRIMARY: report = PcPointer{PcPointerAction::click, 0, 0, shift}; break;
    case WHEEL_UP: report = PcPointer{PcPointerAction::wheel_up, 0, 0, shift}; break;
    case WHEEL_DOWN: report = PcPointer{PcPointerAction::wheel_down, 0, 0, shift}; break;
    case WHEEL_LEFT: report = PcPointer{PcPointerAction::wheel_up, 0, 0, true}; break;
    case WHEEL_RIGHT: report = PcPointer{PcPointerAction::wheel_down, 0, 0, true}; break;
    default: return;  // the other buttons
    }
    const int frame_column = column - 1 - origin_.column, frame_row = row - 1 - origin_.row;
    if (!origin_.shown || frame_column < 0 || frame_column >= FRAME_COLUMNS || frame_row < 0 || frame_row >= FRAME_ROWS)
        return;
    report->column = static_cast<uint8_t>(frame_column);
    report->row = static_cast<uint8_t>(frame_row);
    keys.pointer(*report);
}

void KeyDecoder::reset() {
    state_ = State::Ground;
    param_count_ = 0;
    overflow_ = false;
}

void KeyDecoder::feed_byte(uint8_t byte, KeySink& keys) {
    if (paste_.active()) {
        pasted_.clear();
        paste_.feed(byte, pasted_);
        for (const PcKeystroke key : pasted_) keys.push_back(key);
        return;
    }
    const bool final_byte = byte >= 0x40 && byte <= 0x7E;
    switch (state_) {
    case State::Ground: ground(byte, keys); return;
    case State::Escape: escape(byte, keys); return;
    case State::Utf8: utf8(byte, keys); return;
    case State::Csi:
        if (param_count_ == 0 && byte == '[') {
            state_ = State::LinuxFunction;
            return;
        }
        // rxvt ends its modified keys with '$', which is an intermediate byte to everyone else.
        if (byte == '$' && (param_count_ == 0 || params_[0] < '<')) {
            finish_csi(byte, keys);
            return;
        }
        if (collect(byte)) return;
        if (final_byte) {
            finish_csi(byte, keys);
            return;
        }
        break;
    case State::Ss3:
        if (byte >= 0x30 && byte <= 0x3F && collect(byte)) return;
        if (final_byte) {
            finish_ss3(byte, keys);
            return;
        }
        break;
    case State::X10Mouse:
        // The button and the cells come as bytes from 32 on; anything else broke the report off.
        if (byte >= 0x20) {
            if (--x10_left_ == 0) reset();
            return;
        }
        break;
    case State::LinuxFunction:
        if (final_byte) {
            if (byte >= 'A' && byte <= 'E') emit(pc_function_key(byte - 'A' + 1, {}), keys);
            reset();
            return;
        }
        break;
    }
    // A byte that cannot continue the sequence: the sequence is dropped and the byte starts anew.
    reset();
    ground(byte, keys);
}

bool KeyDecoder::collect(uint8_t byte) {
    if (byte < 0x20 || byte > 0x3F) return false;
    if (param_count_ < params_.size()) {
        params_[param_count_++] = static_cast<char>(byte);
    } else {
        overflow_ = true;  // kept going until its final byte, then dropped
    }
    return true;
}

void KeyDecoder::ground(uint8_t byte, KeySink& keys) {
    if (byte == 0x1B) {
        state_ = State::Escape;
    } else if (byte >= 0x80) {
        start_utf8(byte, false);
    } else {
        emit(pc_key_for_byte(byte), keys);
    }
}

void KeyDecoder::escape(uint8_t byte, KeySink& keys) {
    reset();
    if (byte == '[') {
        state_ = State::Csi;
    } else if (byte == 'O') {
        state_ = State::Ss3;
    } else if (byte == 0x1B) {  // Esc pressed twice (or held): the first one was a key
        keys.push_back(ESC_KEY);
        state_ = State::Escape;
    } else if (byte >= 0x20 && byte <= 0x7E) {
        emit(pc_alt_key(byte), keys);
    } else if (byte >= 0x80) {
        start_utf8(byte, true);  // Alt with a non-ASCII character: read whole, then dropped
    }
    // Alt with a control key (ESC then a control byte) is no PC keystroke: dropped.
}

void KeyDecoder::start_utf8(uint8_t lead, bool after_escape) {
    uint8_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0) return;  // not a lead byte: dropped
    code_point_ = lead & (0x7F >> length);
    utf8_length_ = length;
    utf8_left_ = length - 1;
    utf8_after_escape_ = after_escape;
    state_ = State::Utf8;
}

void KeyDecoder::utf8(uint8_t byte, KeySink& keys) {
    if ((byte & 0xC0) != 0x80) {  // the character broke off
        reset();
        ground(byte, keys);
        return;
    }
    code_point_ = code_point_ << 6 | (byte & 0x3F);
    if (--utf8_left_ > 0) return;
    reset();
    static constexpr uint32_t SHORTEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code_point_ >= SHORTEST[utf8_length_] && code_point_ <= 0x10FFFF &&
                       (code_point_ < 0xD800 || code_point_ > 0xDFFF);
    if (valid && !utf8_after_escape_) emit(pc_codepoint_key(code_point_, {}), keys);
}

void KeyDecoder::finish_csi(uint8_t f, KeySink& keys) {
    const Params p = parse_params({params_.data(), param_count_});
    const bool dropped = overflow_;
    const bool legacy_mouse = f == 'M' && param_count_ == 0;
    reset();
    if (dropped) return;
    if (legacy_mouse) {  // CSI M and three bytes: read whole, reported by no key
        state_ = State::X10Mouse;
        x10_left_ = X10_REPORT_BYTES;
        return;
    }
    if (p.marker == '<' && !p.intermediate && (f == 'M' || f == 'm')) {  // SGR mouse; a release is nothing
        if (f == 'M' && p.count == 3) sgr_mouse_press(p.at(0), p.at(1), p.at(2), keys);
        return;
    }
    if (p.marker == '?' && !p.intermediate) {  // replies to the start-up queries
        if (f == 'u') {
            replies_.kitty_flags = true;
            if (!replies_.device_attributes) replies_.kitty_before_attributes = true;
        } else if (f == 'c') {
            replies_.device_attributes = true;
        }
        return;
    }
    if (p.marker != 0 || p.intermediate) return;

    if (f == '~' && p.count == 1 && p.at(0) == 200) {
        paste_.begin();
    } else if (f == '~' && p.at(0) == 27) {  // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
        emit(pc_codepoint_key(static_cast<uint32_t>(p.at(2)), key_mods_from_parameter(p.modifiers(1))), keys);
    } else if (f == '~') {
        emit(tilde_key(p.at(0), key_mods_from_parameter(p.modifiers(1))), keys);
    } else if (f == '$' || f == '^' || f == '@') {
        if (p.count == 1) emit(tilde_key(p.at(0), key_mods_from_parameter(rxvt_modifiers(f))), keys);
    } else if (f >= 'a' && f <= 'd') {  // rxvt's Shift-arrows
        if (p.count == 0) emit(pc_navigation_key(*navigation_for_final(f), {}), keys);
    } else if (const auto nav = navigation_for_final(f)) {
        // CSI 1 ; m X, or the older CSI m X
        const int mods = p.count >= 2 ? p.modifiers(1) : p.count == 1 && p.at(0) > 1 ? p.at(0) : 1;
        emit(pc_navigation_key(*nav, key_mods_from_parameter(mods)), keys);
    } else if (f >= 'P' && f <= 'S') {  // kitty's F1-F4, and xterm's modified F1-F4 (CSI 1 ; m P)
        if (p.count == 0) emit(pc_function_key(f - 'P' + 1, {}), keys);
        if (p.count >= 2 && p.at(0) == 1)
            emit(pc_function_key(f - 'P' + 1, key_mods_from_parameter(p.modifiers(1))), keys);
    } else if (f == 'Z') {
        if (p.count == 0) emit(SHIFT_TAB_KEY, keys);
    } else if (f == 'u') {  // kitty: CSI code ; mods:event u; a release (event 3) is no keystroke
        if (p.at(1, 1) != 3)
            emit(pc_codepoint_key(static_cast<uint32_t>(p.at(0)), key_mods_from_parameter(p.modifiers(1))), keys);
    }
}

void KeyDecoder::finish_ss3(uint8_t f, KeySink& keys) {
    const Params p = parse_params({params_.data(), param_count_});
    reset();
    if (p.marker != 0 || p.intermediate) return;
    // ESC O m X (older Konsole) or ESC O 1 ; m X
    const KeyMods mods = key_mods_from_parameter(p.count >= 2 ? p.modifiers(1) : p.modifiers(0));
    if (f >= 'a' && f <= 'd') {  // rxvt's Ctrl-arrows (Ctrl-Up and Ctrl-Down the PC lacks)
        if (p.count == 0) emit(pc_navigation_key(*navigation_for_final(f), key_mods_from_parameter(5)), keys);
    } else if (const auto nav = navigation_for_final(f)) {
        emit(pc_navigation_key(*nav, mods), keys);
    } else if (f >= 'P' && f <= 'S') {
        emit(pc_function_key(f - 'P' + 1, mods), keys);
    } else if (f == 'M') {  // keypad Enter in application keypad mode
        if (p.count == 0) emit(PcKeystroke{0x0D, 0x1C}, keys);
    }
}
