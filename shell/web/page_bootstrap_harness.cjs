// Runs the page-bootstrap script in a bare context with a stand-in for the
// web view's script-message channel, then calls the global it defines the
// way the page does. Usage:
//   node page_bootstrap_harness.cjs <script> <key> <max argument bytes>
"use strict";
const fs = require("fs");
const vm = require("vm");
const assert = require("assert/strict");

const [scriptPath, key, maxBytesText] = process.argv.slice(2);
const maxArgumentBytes = Number(maxBytesText);
const source = fs.readFileSync(scriptPath, "utf8");

function makeWindow(reply) {
  const posted = [];
  const window = {
    webkit: {
      messageHandlers: {
        "tessor-invoke": {
          postMessage(message) {
            posted.push(message);
            return typeof reply === "function" ? reply(message) : Promise.resolve(reply);
          },
        },
      },
    },
    JSON,
    Promise,
    Object,
    String,
  };
  window.window = window;
  vm.createContext(window);
  vm.runInContext(source, window);
  return { window, posted };
}

function text(message) {
  return message;
}

async function rejection(promise) {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  assert.fail("the call resolved");
}

async function main() {
  // Calls carry one text: [command, key], a line feed, the arguments'
  // JSON text.
  {
    const { window, posted } = makeWindow('s{"schema_version":1}');
    const invoke = window.__TESSOR_INVOKE__;
    assert.equal(typeof invoke, "function");
    assert.deepEqual(await invoke("engine_info"), { schema_version: 1 });
    assert.deepEqual(await invoke("analyze_sources", { sourceA: "a\n", sourceB: "é\uD800" }), {
      schema_version: 1,
    });
    assert.equal(posted.length, 2);
    assert.equal(typeof posted[0], "string");
    assert.equal(text(posted[0]), `["engine_info","${key}"]\n{}`);
    // A lone surrogate in an argument travels escaped, for the host to refuse.
    assert.equal(text(posted[1]), `["analyze_sources","${key}"]\n{"sourceA":"a\\n","sourceB":"é\\ud800"}`);
    assert.equal(invoke.platform, "linux");
  }
  // A name with a lone surrogate still differs from the name without it.
  {
    const cases = [
      ["engine_info\uD800garbage", "engine_info\uFFFDgarbage"],
      ["clear_analysis\uDFFF", "clear_analysis\uFFFD"],
      ["\uDC00\uDC00x\uD83D\uDE00", "\uFFFD\uFFFDx\uD83D\uDE00"],
    ];
    const native = String.prototype.toWellFormed;
    // With the engine's own conversion and, where it has none, the script's.
    for (const withNative of [true, false]) {
      if (!withNative) delete String.prototype.toWellFormed;
      try {
        for (const [name, sent] of cases) {
          const { window, posted } = makeWindow("snull");
          await window.__TESSOR_INVOKE__(name, {});
          assert.deepEqual(JSON.parse(text(posted[0]).split("\n")[0]), [sent, key]);
        }
      } finally {
        if (native) String.prototype.toWellFormed = native;
      }
    }
  }
  // An argument text longer than the host reads is refused without posting.
  {
    const { window, posted } = makeWindow("snull");
    const fits = "x".repeat(maxArgumentBytes - 8);
    assert.equal(await window.__TESSOR_INVOKE__("a", { s: fits }), null);
    assert.equal(
      await rejection(window.__TESSOR_INVOKE__("a", { s: fits + "x" })),
      `invalid args for command \`a\`: larger than ${maxArgumentBytes} bytes`,
    );
    assert.equal(posted.length, 1);
  }
  // Error answers reject with the decoded value, record or bare text.
  {
    const { window } = makeWindow('e{"code":"CABREL_BUSY","message":"busy"}');
    assert.deepEqual(await rejection(window.__TESSOR_INVOKE__("analyze_sources", {})), {
      code: "CABREL_BUSY",
      message: "busy",
    });
    const bare = makeWindow('e"unknown command `x`"');
    assert.equal(await rejection(bare.window.__TESSOR_INVOKE__("x", {})), "unknown command `x`");
    const nullAnswer = makeWindow("snull");
    assert.equal(await nullAnswer.window.__TESSOR_INVOKE__("clear_analysis", { analysisId: "1" }), null);
  }
  // No answer, a broken channel and arguments that are not JSON all reject
  // with a text; nothing is posted for the last.
  {
    const missing = makeWindow(undefined);
    assert.equal(typeof (await rejection(missing.window.__TESSOR_INVOKE__("engine_info"))), "string");
    const thrower = makeWindow(() => {
      throw new Error("gone");
    });
    assert.equal(typeof (await rejection(thrower.window.__TESSOR_INVOKE__("engine_info"))), "string");
    const { window, posted } = makeWindow("s1");
    const cyclic = {};
    cyclic.self = cyclic;
    assert.match(await rejection(window.__TESSOR_INVOKE__("a", cyclic)), /^invalid args for command `a`/);
    assert.match(await rejection(window.__TESSOR_INVOKE__("a", { n: 1n })), /^invalid args/);
    assert.match(await rejection(window.__TESSOR_INVOKE__("a", () => 1)), /^invalid args/);
    assert.equal(posted.length, 0);
  }
  // The global cannot be replaced or removed, and its source does not give
  // the key away. Later changes to JSON by the page do not reach it.
  {
    const { window } = makeWindow('s{"ok":true}');
    const invoke = window.__TESSOR_INVOKE__;
    assert.throws(() => vm.runInContext('"use strict"; window.__TESSOR_INVOKE__ = null;', window));
    assert.equal(vm.runInContext("delete window.__TESSOR_INVOKE__", window), false);
    assert.equal(window.__TESSOR_INVOKE__, invoke);
    assert.ok(Object.isFrozen(invoke));
    assert.ok(!String(invoke).includes(key));
    window.JSON.parse = () => ({ hijacked: true });
    try {
      assert.deepEqual(await invoke("engine_info"), { ok: true });
    } finally {
      window.JSON.parse = JSON.parse;
    }
  }
  // Without the channel (a page opened elsewhere) nothing is defined.
  {
    const window = { JSON, Promise, Object, String };
    window.window = window;
    vm.createContext(window);
    vm.runInContext(source, window);
    assert.equal(window.__TESSOR_INVOKE__, undefined);
  }
  console.log("bootstrap checks passed");
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
