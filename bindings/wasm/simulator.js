// KovraSimulator: the kovra library compiled to WebAssembly, as the report's pages and
// the tests use it. KovraSimulator.load() gives a Promise of an object whose
// pick(tableBytes, component, values[, {utf8}]) runs the library's own pick on a
// defaults table and gives its trace as a plain object ({error, detail} when the table
// cannot be read or holds no such component):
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
  // is taken as UTF-8, any other as Latin-1, and the component name and values go in
  // the same encoding.
  function isUtf8(bytes) {
    try {
      new TextDecoder('utf-8', {fatal: true}).decode(bytes);
      return true;
    } catch (e) {
      return false;
    }
  }

  function latin1Bytes(text) {
    var bytes = new Uint8Array(text.length + 1);
    for (var i = 0; i < text.length; ++i) {
      var code = text.charCodeAt(i);
      bytes[i] = code < 0x100 ? code : 0x3f;  // '?' for what Latin-1 cannot hold
    }
    return bytes;
  }

  function latin1Text(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x2000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x2000));
    }
    return text;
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
                          : latin1Bytes;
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
          return JSON.parse(utf8 ? new TextDecoder('utf-8').decode(bytes) : latin1Text(bytes));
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
