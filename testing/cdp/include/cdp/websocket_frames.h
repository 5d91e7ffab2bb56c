// WebSocket framing (RFC 6455 section 5): the encoder for client frames (always masked) and an
// incremental decoder for server frames (never masked).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::cdp {

enum class ws_opcode : std::uint8_t { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

// One whole frame with FIN set, its payload masked with mask.
std::string ws_encode_frame(ws_opcode op, std::string_view payload, const std::array<std::uint8_t, 4>& mask);
// The payload of a close frame: the status code then the reason.
std::string ws_close_payload(std::uint16_t code, std::string_view reason = {});

// A whole message (data frames joined) or a control frame.
struct ws_message {
  ws_opcode kind = ws_opcode::text;  // text, binary, close, ping or pong
  std::string payload;
  std::uint16_t close_code = 0;      // close only: 1005 when the frame carried none
};

class ws_decoder {
 public:
  // Messages larger than max_message bytes are refused (a protocol error).
  explicit ws_decoder(std::uint64_t max_message = std::uint64_t{512} << 20);

  // Consumes bytes; each completed message is appended to out. False on a protocol error,
  // after which the decoder refuses everything (error() says why).
  bool feed(std::string_view bytes, std::vector<ws_message>& out);
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string why);
  bool header_complete(std::string_view& bytes);
  bool frame_done(std::vector<ws_message>& out);

  std::uint64_t max_message_;
  std::string error_;
  // The frame being read.
  unsigned char head_[14] = {};
  std::size_t head_have_ = 0;
  std::size_t head_need_ = 2;
  bool in_payload_ = false;
  bool fin_ = false;
  ws_opcode op_ = ws_opcode::text;
  std::uint64_t payload_left_ = 0;
  std::string control_;  // a control frame's payload
  // The data message being assembled (across continuation frames).
  bool in_message_ = false;
  ws_opcode message_op_ = ws_opcode::text;
  std::string message_;
};

}  // namespace vorlix::cdp
