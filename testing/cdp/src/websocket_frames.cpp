/*
 * Encodes client WebSocket frames and turns the server's byte stream back into whole messages.
 * Encoding keeps no state. Decoding is a state machine driven by feed(): header_complete() gathers
 * and checks a header, feed() copies the payload into a control or a message buffer, and
 * frame_done() emits a finished message or leaves a fragment waiting for the next one. That state
 * lives in the decoder, so input may be cut at any byte. The first error is kept, and feed()
 * refuses everything after it.
 */
#include "cdp/websocket_frames.h"

#include <algorithm>
#include <cstring>

namespace vorlix::cdp {

namespace {

bool is_control(ws_opcode op) { return static_cast<std::uint8_t>(op) >= 8; }

bool known(std::uint8_t op) { return op <= 2 || (op >= 8 && op <= 10); }

}  // namespace

std::string ws_encode_frame(ws_opcode op, std::string_view payload, const std::array<std::uint8_t, 4>& mask) {
  std::string out;
  std::uint64_t n = payload.size();
  // The longest header takes 14 bytes: 2 fixed, 8 of extended length and 4 of mask.
  out.reserve(payload.size() + 14);
  out += static_cast<char>(0x80 | static_cast<std::uint8_t>(op));
  if (n < 126) {
    out += static_cast<char>(0x80 | n);
  } else if (n < 65536) {
    // 126 in the low seven bits announces a 16-bit big-endian length: 300 goes out as 126, then
    // 0x01, 0x2C.
    out += static_cast<char>(0x80 | 126);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n);
  } else {
    out += static_cast<char>(0x80 | 127);
    for (int k = 7; k >= 0; --k) out += static_cast<char>(n >> (8 * k));
  }
  out.append(reinterpret_cast<const char*>(mask.data()), 4);
  std::size_t start = out.size();
  out.append(payload);
  char* p = out.data() + start;
  for (std::size_t i = 0; i < payload.size(); ++i) p[i] = static_cast<char>(p[i] ^ mask[i & 3]);
  return out;
}

std::string ws_close_payload(std::uint16_t code, std::string_view reason) {
  std::string out;
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
  // A control frame holds at most 125 bytes, so the 2-byte code leaves 123 for the reason.
  out.append(reason.substr(0, 123));
  return out;
}

ws_decoder::ws_decoder(std::uint64_t max_message) : max_message_(max_message) {}

bool ws_decoder::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  return false;
}

// Reads header bytes; true once the whole header is in and checked.
bool ws_decoder::header_complete(std::string_view& bytes) {
  // Two bytes come first; the second one shows the length form and may raise the need to 4 or 10,
  // so the loop can go round again within one call.
  while (head_have_ < head_need_ && !bytes.empty()) {
    std::size_t take = std::min(head_need_ - head_have_, bytes.size());
    std::memcpy(head_ + head_have_, bytes.data(), take);
    head_have_ += take;
    bytes.remove_prefix(take);
    if (head_have_ == 2) {
      if (head_[0] & 0x70) return fail("reserved bits set (no extension was negotiated)");
      if (!known(head_[0] & 0x0F)) return fail("unknown opcode");
      if (head_[1] & 0x80) return fail("masked frame from the server");
      std::uint8_t len7 = head_[1] & 0x7F;
      head_need_ = 2 + (len7 == 126 ? 2 : len7 == 127 ? 8 : 0);
    }
  }
  // False with no error set means that more bytes are needed; feed() tells the two cases apart by
  // error_.
  if (head_have_ < head_need_) return false;
  fin_ = head_[0] & 0x80;
  op_ = static_cast<ws_opcode>(head_[0] & 0x0F);
  std::uint64_t len = head_[1] & 0x7F;
  if (len == 126) {
    len = (std::uint64_t{head_[2]} << 8) | head_[3];
  } else if (len == 127) {
    len = 0;
    for (int k = 0; k < 8; ++k) len = (len << 8) | head_[2 + k];
    if (len >> 63) return fail("frame length out of range");
  }
  if (is_control(op_)) {
    if (!fin_) return fail("fragmented control frame");
    if (len > 125) return fail("control frame longer than 125 bytes");
    // Control frames have their own buffer, so a ping between two fragments leaves message_ as it
    // is.
    control_.clear();
  } else if (op_ == ws_opcode::continuation) {
    if (!in_message_) return fail("continuation frame without a message");
  } else {
    if (in_message_) return fail("new message inside a fragmented one");
    in_message_ = true;
    message_op_ = op_;
    message_.clear();
  }
  if (!is_control(op_)) {
    // The limit covers all fragments together: with a limit of 1000, 600 bytes held and a
    // continuation of 500 fail here, before any of its payload is stored.
    if (len > max_message_ || message_.size() + len > max_message_) return fail("message too large");
    message_.reserve(message_.size() + len);
  }
  payload_left_ = len;
  in_payload_ = true;
  return true;
}

bool ws_decoder::frame_done(std::vector<ws_message>& out) {
  in_payload_ = false;
  head_have_ = 0;
  head_need_ = 2;
  if (is_control(op_)) {
    ws_message m;
    m.kind = op_;
    if (op_ == ws_opcode::close) {
      if (control_.size() == 1) return fail("close frame with a one-byte payload");
      // Reported when the close frame has an empty payload and so carries no code.
      m.close_code = 1005;
      if (control_.size() >= 2) {
        m.close_code = static_cast<std::uint16_t>((static_cast<unsigned char>(control_[0]) << 8) |
                                                  static_cast<unsigned char>(control_[1]));
        m.payload = control_.substr(2);
      }
    } else {
      m.payload = std::move(control_);
    }
    control_.clear();
    out.push_back(std::move(m));
    return true;
  }
  if (fin_) {
    ws_message m;
    m.kind = message_op_;
    m.payload = std::move(message_);
    // A moved-from string has an unspecified value, so it is emptied before the next message.
    message_.clear();
    in_message_ = false;
    out.push_back(std::move(m));
  }
  return true;
}

bool ws_decoder::feed(std::string_view bytes, std::vector<ws_message>& out) {
  if (!error_.empty()) return false;
  // The second condition finishes a frame without payload even when the input is used up;
  // otherwise an empty message would wait for the next call.
  while (!bytes.empty() || (in_payload_ && payload_left_ == 0)) {
    if (!in_payload_) {
      if (!header_complete(bytes)) {
        if (!error_.empty()) return false;
        return true;
      }
      continue;
    }
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(payload_left_, bytes.size()));
    (is_control(op_) ? control_ : message_).append(bytes.data(), take);
    bytes.remove_prefix(take);
    payload_left_ -= take;
    if (payload_left_ == 0 && !frame_done(out)) return false;
  }
  return true;
}

}  // namespace vorlix::cdp
