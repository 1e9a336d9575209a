// Runs `kovra lsp` on transcripts: files of messages to send and messages the server
// must send back, in order. Arguments: the program, then the folder of the transcripts.
//
// A transcript is blocks separated by lines "---". A block is ">>" and a message sent
// as it is framed, ">>!" and a JSON string sent as raw bytes (to break the framing), or
// "<<" and a message expected. An expected message matches when every member it names
// has the value given (objects may hold more members; arrays match element by
// element). Every message the server sends must be expected. Lines starting with "#"
// are comments; "# exit status N" says the server's exit status (0 when not said).
// "${DATA}" stands for the transcripts' folder as a file: URI path.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string g_kovra;
fs::path g_data;

using kovra::test::ReadBytes;

// Runs `kovra lsp` with input as its standard input; what it wrote and its exit status.
int RunServer(const std::string& input, std::string& output)
{
    {
        std::ofstream in("lsp.in", std::ios::binary | std::ios::trunc);
        in << input;
    }
    const int status = kovra::test::RunCapturing(g_kovra, {"lsp"}, "lsp.out", nullptr, "lsp.in");
    output = ReadBytes("lsp.out");
    return status;
}

std::string Framed(const std::string& body)
{
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The bodies of the framed messages in output; a frame that does not parse fails the test.
std::vector<Json> Messages(const std::string& output)
{
    std::vector<Json> messages;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t blank = output.find("\r\n\r\n", at);
        const std::string prefix = "Content-Length: ";
        if (blank == std::string::npos || output.compare(at, prefix.size(), prefix) != 0) {
            ADD_FAILURE() << "bad framing at byte " << at << ": " << output.substr(at, 80);
            break;
        }
        const std::size_t length = std::stoul(output.substr(at + prefix.size(), blank - at - prefix.size()));
        messages.push_back(Json::parse(output.substr(blank + 4, length)));
        at = blank + 4 + length;
    }
    return messages;
}

// Whether actual has every member expected names, with the value given; where not, why.
bool Matches(const Json& expected, const Json& actual, const std::string& where, std::string& why)
{
    if (expected.is_object() && actual.is_object()) {
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key)) {
                why = where + "." + key + " is missing";
                return false;
            }
            if (!Matches(value, actual[key], where + "." + key, why)) {
                return false;
            }
        }
        return true;
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) {
            why = where + " has " + std::to_string(actual.size()) + " elements, not " +
                  std::to_string(expected.size());
            return false;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!Matches(expected[i], actual[i], where + "[" + std::to_string(i) + "]", why)) {
                return false;
            }
        }
        return true;
    }
    if (expected != actual) {
        why = where + " is " + actual.dump() + ", not " + expected.dump();
        return false;
    }
    return true;
}

std::string Substituted(std::string text)
{
    std::string data = g_data.generic_string();
    if (data.size() >= 2 && data[1] == ':') {
        data = "/" + data;  // file:///C:/folder
    }
    for (std::size_t at = text.find("${DATA}"); at != std::string::npos; at = text.find("${DATA}", at)) {
        text.replace(at, 7, data);
        at += data.size();
    }
    return text;
}

struct Transcript {
    std::string input;            // what is sent, framed
    std::vector<Json> expected;   // what must come back
    int status = 0;
};

Transcript Read(const fs::path& path)
{
    Transcript transcript;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> blocks(1);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string statusLine = "# exit status ";
        if (line.compare(0, statusLine.size(), statusLine) == 0) {
            transcript.status = std::stoi(line.substr(statusLine.size()));
        } else if (line == "---") {
            blocks.emplace_back();
        } else if (line.empty() || line[0] != '#') {
            blocks.back() += line + "\n";
        }
    }
    for (const std::string& raw : blocks) {
        const std::string block = Substituted(raw);
        const std::size_t start = block.find_first_not_of(" \n");
        if (start == std::string::npos) {
            continue;
        }
        if (block.compare(start, 3, ">>!") == 0) {
            transcript.input += Json::parse(block.substr(start + 3)).get<std::string>();
        } else if (block.compare(start, 2, ">>") == 0) {
            transcript.input += Framed(Json::parse(block.substr(start + 2)).dump());
        } else if (block.compare(start, 2, "<<") == 0) {
            transcript.expected.push_back(Json::parse(block.substr(start + 2)));
        } else {
            ADD_FAILURE() << path << ": a block that is neither >> nor <<: " << block;
        }
    }
    return transcript;
}

void RunTranscript(const std::string& name)
{
    const Transcript transcript = Read(g_data / (name + ".transcript"));
    std::string output;
    const int status = RunServer(transcript.input, output);
    const std::vector<Json> messages = Messages(output);
    for (std::size_t i = 0; i < std::max(messages.size(), transcript.expected.size()); ++i) {
        if (i >= messages.size()) {
            ADD_FAILURE() << "expected message " << i << " never came: " << transcript.expected[i].dump();
        } else if (i >= transcript.expected.size()) {
            ADD_FAILURE() << "message " << i << " was not expected: " << messages[i].dump();
        } else {
            std::string why;
            EXPECT_TRUE(Matches(transcript.expected[i], messages[i], "message " + std::to_string(i), why))
                << why << "\nthe message: " << messages[i].dump();
        }
    }
    EXPECT_EQ(status, transcript.status);
}

class TranscriptTest : public testing::Test {
public:
    explicit TranscriptTest(std::string name) : m_name(std::move(name)) {}
    void TestBody() override { RunTranscript(m_name); }

private:
    std::string m_name;
};

std::vector<std::string> TranscriptNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(g_data)) {
        if (entry.path().extension() == ".transcript") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KOVRA_PROGRAM TRANSCRIPT_FOLDER\n", argv[0]);
        return 2;
    }
    g_kovra = fs::absolute(argv[1]).string();
    g_data = fs::absolute(argv[2]);
    // One test per transcript, registered once the folder is known.
    for (const std::string& name : TranscriptNames()) {
        testing::RegisterTest("LspTranscript", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [name]() -> testing::Test* { return new TranscriptTest(name); });
    }
    return RUN_ALL_TESTS();
}
