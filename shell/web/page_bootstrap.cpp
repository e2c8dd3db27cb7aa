/*
 * Builds the script that gives a page its invoke function, and encodes the answers that function
 * reads. The two halves share a format: a request is a JSON array of name and key, a newline, then
 * the JSON arguments; a reply is one status letter followed by JSON. A change to either side must
 * be made to both.
 */
#include "shell/web/page_bootstrap.hpp"

#include <nlohmann/json.hpp>

namespace shell {
namespace {

// A JavaScript string literal (JSON's form is one).
std::string literal(std::string_view text) {
  // Non-ASCII characters are escaped, and invalid UTF-8 is replaced where dump would otherwise
  // throw.
  return nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string page_bootstrap_script(const PageBridge& bridge, std::string_view invoke_key,
                                  std::size_t max_argument_bytes) {
  std::string script;
  script.reserve(4096);
  // The function scope keeps the variables below, the key among them, from becoming properties of
  // window.
  script += "(function () {\n\"use strict\";\n";
  script += "var channelName = " + literal(bridge.message_channel) + ";\n";
  script += "var globalName = " + literal(bridge.invoke_global) + ";\n";
  script += "var platform = " + literal(bridge.platform) + ";\n";
  script += "var key = " + literal(invoke_key) + ";\n";
  // Written as a bare number, since the script compares it with a length.
  script += "var maxArgumentBytes = " + std::to_string(max_argument_bytes) + ";\n";
  // Without the message channel the script returns early and defines no global. JSON functions are
  // captured up front, so replacing them later does not affect invoke. The newline can separate
  // the two parts because stringify, used without indentation, escapes newlines inside strings.
  // The length check counts UTF-16 units, a lower bound on bytes, so text that passes may still
  // exceed the limit in bytes.
  script += R"JS(var handlers = window.webkit && window.webkit.messageHandlers;
var channel = handlers && handlers[channelName];
if (!channel || typeof channel.postMessage !== "function") return;
var post = channel.postMessage.bind(channel);
var stringify = JSON.stringify;
var parse = JSON.parse;
var reject = Promise.reject.bind(Promise);
var resolve = Promise.resolve.bind(Promise);
// A lone surrogate in the name becomes U+FFFD: the name still differs from
// every command's, and its text stays readable.
var toWellFormed = String.prototype.toWellFormed;
var wellFormed = typeof toWellFormed === "function"
  ? Function.prototype.call.bind(toWellFormed)
  : function (text) {
      var out = "";
      for (var i = 0; i < text.length; i++) {
        var unit = text.charCodeAt(i);
        var next = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
          out += text.charAt(i) + text.charAt(i + 1);
          i++;
        } else {
          out += unit >= 0xD800 && unit <= 0xDFFF ? "\uFFFD" : text.charAt(i);
        }
      }
      return out;
    };
function decode(reply) {
  if (typeof reply !== "string" || reply.length < 2) {
    throw "the shell gave no answer";
  }
  var value = parse(reply.slice(1));
  if (reply.charAt(0) === "s") return value;
  throw value;
}
function invoke(command, args) {
  var name = wellFormed(String(command));
  var payload;
  try {
    payload = stringify(args === undefined ? {} : args);
  } catch (error) {
    return reject("invalid args for command `" + name + "`: not serializable");
  }
  if (typeof payload !== "string") {
    return reject("invalid args for command `" + name + "`: not serializable");
  }
  // Every unit takes at least one byte: a longer text is too large for sure.
  if (payload.length > maxArgumentBytes) {
    return reject("invalid args for command `" + name + "`: larger than " + maxArgumentBytes + " bytes");
  }
  var sent;
  try {
    sent = post(stringify([name, key]) + "\n" + payload);
  } catch (error) {
    return reject("command `" + name + "` could not be sent");
  }
  return resolve(sent).then(decode);
}
Object.defineProperty(invoke, "platform", { value: platform, enumerable: true });
Object.freeze(invoke);
Object.defineProperty(window, globalName, {
  value: invoke, writable: false, enumerable: false, configurable: false
});
})();
)JS";
  return script;
}

std::string encode_page_reply(const Answer& answer) {
  std::string reply;
  reply.reserve(answer.json().size() + 1);
  // The script's decode cuts off this letter and parses the rest: a success holding 5 travels as
  // "s5" and resolves to 5, while "e5" rejects with 5.
  reply += answer.is_success() ? 's' : 'e';
  reply += answer.json();
  return reply;
}

}  // namespace shell
