// KovraSimulator: the kovra library compiled to WebAssembly, as the report's pages and
// the tests use it. KovraSimulator.load() gives a Promise of an object whose
// pick(tableBytes, component, values[, {utf8}]) runs the library's own pick on a
// defaults table and gives its trace as a plain object ({error, detail} when the table
// cannot be read or holds no such component):
//   component  the component's name
//   status     "matched", "no-values" or "no-match"
//   rule, file the 0-based rule picked (-1 for none) and its drawing (null for none)
//   doubtful   whether the pick deserves a second look
//   rules      each rule tried, in order: {outcome ("holds", "false", "no-value",
//              "no-left-operand", "no-right-operand", "unreadable-operand",
//              "blank-alone", "no-result-number", "not-read"), result, couldHold,
//              value (the index in values of the parameter that caused the outcome, -1
//              for none), cause (the condition's text at the cause, or null),
//              condition, file}
//   values     each parameter spelling the rules use: {name, state ("found",
//              "number-with-text", "bare-word", "not-found", "other-case",
//              "no-assignment", "empty", "unterminated", "no-name"), kind ("number",
//              "string", "blank" or null), number, string, written, assignedName}
//   assignments each piece of the values text: {state ("used", "unknown",
//              "other-case", "no-equals"), name, value, text}
(function (root) {
  'use strict';
  var factory = KovraSimulatorModule;  // emscripten's module factory, defined above
  var loading = null;

  // The library reads 8-bit text: a table that is UTF-8 (or that options.utf8 says is)
  // is taken as UTF-8, any other as Windows-1252, as the report's pages show it, and the
  // component name and values go in the same encoding.
  function isUtf8(bytes) {
    try {
      new TextDecoder('utf-8', {fatal: true}).decode(bytes);
      return true;
    } catch (e) {
      return false;
    }
  }

  // Windows-1252's characters for 0x80 to 0x9F (the five bytes it leaves undefined
  // stand for themselves); the other bytes are Latin-1's. Written out, since node's
  // TextDecoder reads "windows-1252" as Latin-1. A text may also give a byte as the
  // character of its own number, as the report's component data does.
  var kHigh = [0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178];
  var windows1252Bytes = null;  // each character's byte, made on first use

  function windows1252Char(byte) {
    return String.fromCharCode(byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte);
  }

  function windows1252Decode(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) {
      text += windows1252Char(bytes[i]);
    }
    return text;
  }

  function windows1252Encode(text) {
    if (!windows1252Bytes) {
      windows1252Bytes = new Map();
      for (var b = 0; b < 256; ++b) {
        windows1252Bytes.set(windows1252Char(b), b);
      }
    }
    var bytes = new Uint8Array(text.length + 1);
    for (var i = 0; i < text.length; ++i) {
      var byte = windows1252Bytes.get(text[i]);
      var code = text.charCodeAt(i);
      // '?' for what the code page cannot hold
      bytes[i] = byte !== undefined ? byte : code < 0x100 ? code : 0x3f;
    }
    return bytes;
  }

  function zeroTerminated(bytes) {
    var out = new Uint8Array(bytes.length + 1);
    out.set(bytes);
    return out;
  }

  function makeSimulator(module) {
    function copyIn(bytes) {
      var at = module._malloc(bytes.length || 1);
      module.HEAPU8.set(bytes, at);
      return at;
    }
    return {
      pick: function (tableBytes, component, values, options) {
        var utf8 = options && typeof options.utf8 === 'boolean' ? options.utf8 : isUtf8(tableBytes);
        var encode = utf8 ? function (text) { return zeroTerminated(new TextEncoder().encode(text)); }
                          : windows1252Encode;
        var table = copyIn(tableBytes);
        var name = copyIn(encode(String(component)));
        var text = copyIn(encode(String(values)));
        try {
          var json = module._kovra_simulate(table, tableBytes.length, name, text);
          var end = json;
          while (module.HEAPU8[end] !== 0) {
            ++end;
          }
          var bytes = module.HEAPU8.subarray(json, end);
          return JSON.parse(utf8 ? new TextDecoder('utf-8').decode(bytes) : windows1252Decode(bytes));
        } finally {
          module._free(table);
          module._free(name);
          module._free(text);
        }
      }
    };
  }

  root.KovraSimulator = {
    load: function () {
      if (!loading) {
        loading = factory().then(makeSimulator);
      }
      return loading;
    }
  };
  if (typeof module === 'object' && module.exports) {
    module.exports = root.KovraSimulator;
  }
})(typeof globalThis !== 'undefined' ? globalThis : this);
