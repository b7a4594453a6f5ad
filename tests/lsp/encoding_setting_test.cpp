// The file's encoding as a setting: a file saved in Latin-1 or a Windows
// code page, opened by the editor in that encoding, is checked as the bytes
// the file holds, so that it gets no false error, and a fix applied and
// saved in that encoding gives a file that the loader loads. A character
// that the encoding cannot hold is said on its line, which gets no fix.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lsp/lsp_session.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

const std::string URI = "file:///a.obj";

// How the editor reads and saves a file in an encoding, on its own terms:
// Latin-1, and Windows-1252 as far as these tests use it past Latin-1.
struct EditorEncoding {
  const char* setting;
  std::map<char32_t, unsigned char> pastLatin1;  // the characters saved at bytes 0x80..0x9F

  std::string read(const std::string& bytes) const {
    std::string text;
    for (const char c : bytes) {
      char32_t character = static_cast<unsigned char>(c);
      for (const auto& [held, byte] : pastLatin1) {
        if (byte == character) character = held;
      }
      appendUtf8(text, character);
    }
    return text;
  }
  // The bytes saved for `text`; false where a character cannot be saved.
  bool save(const std::string& text, std::string& bytes) const {
    bytes.clear();
    for (std::size_t at = 0; at < text.size();) {
      const auto lead = static_cast<unsigned char>(text[at]);
      char32_t character = lead;
      std::size_t length = 1;
      if (lead >= 0xE0) {
        length = 3;
        character = (lead & 0x0F) << 12 | (text[at + 1] & 0x3F) << 6 | (text[at + 2] & 0x3F);
      } else if (lead >= 0xC0) {
        length = 2;
        character = (lead & 0x1F) << 6 | (text[at + 1] & 0x3F);
      }
      at += length;
      if (const auto found = pastLatin1.find(character); found != pastLatin1.end()) {
        bytes += static_cast<char>(found->second);
      } else if (character <= 0xFF && !(character >= 0x80 && character <= 0x9F && !pastLatin1.empty())) {
        bytes += static_cast<char>(character);
      } else {
        return false;
      }
    }
    return true;
  }
  static void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
      out += static_cast<char>(character);
    } else if (character < 0x800) {
      out += static_cast<char>(0xC0 | (character >> 6));
      out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (character >> 12));
      out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (character & 0x3F));
    }
  }
};

const EditorEncoding LATIN1{"latin-1", {}};
const EditorEncoding WINDOWS1252{"windows-1252", {{0x20AC, 0x80}, {0x2122, 0x99}}};

std::string withEncoding(const char* setting) {
  return initialized(std::string(R"({"capabilities":{},"initializationOptions":{"halvorn":{"encoding":")") + setting +
                     "\"}}}");
}

std::string actionsFor(int id, int first, int last) {
  return request(std::to_string(id), "textDocument/codeAction",
                 R"({"textDocument":{"uri":")" + URI + R"("},"range":{"start":{"line":)" + std::to_string(first) +
                     R"(,"character":0},"end":{"line":)" + std::to_string(last) +
                     R"(,"character":0}},"context":{"diagnostics":[]}})");
}

Json resultOf(const Session& session, int id) {
  const std::vector<Json> answers = answersTo(session, id);
  EXPECT_EQ(answers.size(), 1u) << id;
  return answers.empty() ? Json() : answers[0].value("result", Json());
}

std::vector<std::string> codesOf(const Session& session) {
  std::vector<std::string> codes;
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  EXPECT_FALSE(published.empty());
  if (published.empty()) return codes;
  for (const Json& diagnostic : published.back()["params"]["diagnostics"]) codes.push_back(diagnostic["code"]);
  return codes;
}

// The status of the loader run on `bytes`: 0 where it loads them.
int loaderStatus(const std::string& bytes) {
  FakePlatform platform = fakeWithObject(bytes);
  return runOnFake(platform).status;
}

// `record` with its checksum made wrong.
std::string wrongChecksum(std::string record) {
  const std::size_t at = record.size() - 2;
  record.replace(at, 2, record.substr(at) == "00" ? "01" : "00");
  return record;
}

TEST(LanguageServerEncoding, AFileInItsEncodingGetsNoFalseErrorAndItsFixesSaveAFileThatLoads) {
  // A name with a letter outside ASCII, one byte in the file's encoding; the
  // comment's letters are passed over by the loader whatever their bytes.
  const std::string latin1Name = procedureRecord(0, "ABCDE\xE9" "FA");
  const std::string euroName = procedureRecord(0, "ABCDE\x80" "FA");
  const std::string tail = "\r\n" + codeRecord({0xA9, 0x00}) + "\r\nP9\r\n";
  const std::string comment = "; r\xE9sum\xE9\r\n";
  const struct {
    const char* what;
    const EditorEncoding& editor;
    std::string setting;  // "" for none: UTF-8
    std::string file;     // as saved
    std::vector<std::string> codes;
    std::string mended;   // the file its fixes save; "" where they save one that the loader refuses
  } rows[] = {
      {"Latin-1, right", LATIN1, "latin-1", comment + latin1Name + tail, {}, ""},
      {"Latin-1, a wrong checksum on the line of the letter", LATIN1, "latin-1",
       comment + wrongChecksum(latin1Name) + tail, {"checksum-mismatch"}, comment + latin1Name + tail},
      {"Windows-1252, a wrong checksum on the line of a euro sign", WINDOWS1252, "windows-1252",
       comment + wrongChecksum(euroName) + tail, {"checksum-mismatch"}, comment + euroName + tail},
      {"Windows-1252 as cp1252", WINDOWS1252, "CP1252", comment + euroName + tail, {}, ""},
      // What the setting mends: checked as UTF-8, the letter is two bytes, and
      // the fix for their checksum breaks the file saved in Latin-1.
      {"Latin-1 checked as UTF-8", LATIN1, "", comment + latin1Name + tail,
       {"checksum-mismatch", "text-after-checksum"}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(loaderStatus(row.file) == 0, row.codes.empty() || row.mended.empty());
    const std::string text = row.editor.read(row.file);
    const Session session = runSession((row.setting.empty() ? initialized() : withEncoding(row.setting.c_str())) +
                                       opened(Json(text).dump()) + actionsFor(1, 1, 1) + shutDown());
    EXPECT_TRUE(withMethod(session, "window/showMessage").empty());
    EXPECT_EQ(codesOf(session), row.codes);
    const Json actions = resultOf(session, 1);
    if (row.codes.empty()) {
      EXPECT_EQ(actions, Json::array());
      continue;
    }
    // The quick fix of line 2, and the fix of every checksum: each saved.
    ASSERT_EQ(actions.size(), 2u);
    for (const Json& action : actions) {
      SCOPED_TRACE(action["kind"].get<std::string>());
      std::string saved;
      ASSERT_TRUE(row.editor.save(withEdits(text, action["edit"]["changes"][URI]), saved));
      if (row.mended.empty()) {
        EXPECT_NE(loaderStatus(saved), 0) << saved;
      } else {
        EXPECT_EQ(saved, row.mended);
        EXPECT_EQ(loaderStatus(saved), 0) << saved;
      }
    }
  }
}

TEST(LanguageServerEncoding, ACharacterTheEncodingCannotHoldIsSaidOnItsLineWhichGetsNoFix) {
  // Line 2: a euro sign in a name, which Latin-1 cannot hold, and a
  // checksum that is wrong whatever the editor saves for it; line 3: a
  // wrong checksum alone; line 5: a trade mark sign and a euro sign in a
  // comment, the warning's range from the first to the last.
  const std::string entry = "P400ABCDE\xE2\x82\xAC" "FA00";
  const std::string code = wrongChecksum(codeRecord({0xA9, 0x00}));
  const std::string text = "; one\r\n" + entry + "\r\n" + code + "\r\nP9\r\n; \xE2\x84\xA2 and \xE2\x82\xAC\r\n";
  const Session session = runSession(withEncoding("latin-1") + opened(Json(text).dump()) + actionsFor(1, 0, 5) +
                                     request("2", "textDocument/hover", R"({"textDocument":{"uri":")" + URI +
                                                                            R"("},"position":{"line":1,"character":0}})") +
                                     shutDown());
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 1u);
  std::vector<std::pair<int, std::string>> found;
  for (const Json& diagnostic : published[0]["params"]["diagnostics"]) {
    found.emplace_back(diagnostic["range"]["start"]["line"], diagnostic["code"]);
  }
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "not-in-encoding"}, {1, "checksum-mismatch"}, {2, "checksum-mismatch"}, {4, "not-in-encoding"},
      {4, "lines-after-end"}};
  EXPECT_EQ(found, expected);
  const Json& onName = published[0]["params"]["diagnostics"][0];
  EXPECT_EQ(onName["severity"], 2);
  EXPECT_EQ(onName["message"], "U+20AC is not in the file's encoding: checked as \"?\", and no fix is offered on the line");
  EXPECT_EQ(onName["range"], Json::parse(R"({"start":{"line":1,"character":9},"end":{"line":1,"character":10}})"));
  const Json& inComment = published[0]["params"]["diagnostics"][3];
  EXPECT_EQ(inComment["message"], "U+2122 and 1 more character of this line are not in the file's encoding: "
                                  "checked as \"?\", and no fix is offered on the line");
  EXPECT_EQ(inComment["range"], Json::parse(R"({"start":{"line":4,"character":2},"end":{"line":4,"character":9}})"));

  // The quick fix of line 3 only, and a fix of every checksum that leaves line 2.
  const Json actions = resultOf(session, 1);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0]["edit"]["changes"][URI][0]["range"]["start"]["line"], 2);
  EXPECT_EQ(actions[1]["title"], "Fix every checksum of the document (1 record)");
  const std::string all = withEdits(text, actions[1]["edit"]["changes"][URI]);
  EXPECT_EQ(all, "; one\r\n" + entry + "\r\n" + codeRecord({0xA9, 0x00}) + "\r\nP9\r\n; \xE2\x84\xA2 and \xE2\x82\xAC\r\n");
  // The name as the check read it.
  EXPECT_EQ(resultOf(session, 2)["contents"]["value"].get<std::string>().substr(0, 28), "P4 entry 0 \"ABCDE?FA\" at $2F");
}

TEST(LanguageServerEncoding, HoversQuoteTheFilesBytesSymbolsShowTheCharacters) {
  // A name with a byte outside ASCII in the file's encoding: é in Latin-1,
  // Ж in Windows-1251. The hover quotes the byte that the loader reads, as
  // the checker's reports do; the symbol is the name as the editor shows it.
  const struct {
    const char* setting;
    std::string record;  // as saved
    std::string name;    // as the editor shows it
    const char* quoted;
  } rows[] = {
      {"latin-1", procedureRecord(0, "ABCDE\xE9" "FA"), "ABCDE\xC3\xA9" "FA", R"("ABCDE\xE9FA")"},
      {"windows-1251", procedureRecord(0, "ABCDE\xC6" "FA"), "ABCDE\xD0\x96" "FA", R"("ABCDE\xC6FA")"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.setting);
    std::string shown = row.record;
    shown.replace(4, 8, row.name);
    const Session session =
        runSession(withEncoding(row.setting) + opened(Json(shown + "\r\nP9\r\n").dump()) +
                   request("1", "textDocument/hover",
                           R"({"textDocument":{"uri":")" + URI + R"("},"position":{"line":0,"character":0}})") +
                   request("2", "textDocument/documentSymbol", R"({"textDocument":{"uri":")" + URI + R"("}})") +
                   shutDown());
    EXPECT_EQ(codesOf(session), std::vector<std::string>{});
    const std::string summary = "P4 entry 0 " + std::string(row.quoted) + " at $2FA3";
    EXPECT_EQ(resultOf(session, 1)["contents"]["value"].get<std::string>().substr(0, summary.size()), summary);
    EXPECT_EQ(resultOf(session, 2).at(0)["name"], row.name);
  }
}

}  // namespace
}  // namespace halvorn::testing
