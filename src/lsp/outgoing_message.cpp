#include "lsp/outgoing_message.h"

#include "checker/json_text.h"

namespace halvorn::lsp {

namespace {

void begin(std::string& out, std::string_view id) {
  out.assign("{\"jsonrpc\":\"2.0\",\"id\":");
  out += id;
}

}  // namespace

void makeResult(std::string& out, std::string_view id, std::string_view result) {
  beginResult(out, id);
  out += result;
  endResult(out);
}

void beginResult(std::string& out, std::string_view id) {
  begin(out, id);
  out += ",\"result\":";
}

void endResult(std::string& out) { out += '}'; }

void makeError(std::string& out, std::string_view id, ErrorCode code, std::string_view message) {
  begin(out, id);
  out += ",\"error\":{\"code\":";
  out += std::to_string(static_cast<int>(code));
  out += ",\"message\":";
  checker::appendJsonText(out, message);
  out += "}}";
}

void beginNotification(std::string& out, std::string_view method) {
  out.assign("{\"jsonrpc\":\"2.0\",\"method\":");
  checker::appendJsonText(out, method);
  out += ",\"params\":";
}

void endNotification(std::string& out) { out += '}'; }

}  // namespace halvorn::lsp
