// kovra report: the Simulate panel of a component page. It runs the pick of kovra's own
// library (kovra-simulator.js, the library compiled to WebAssembly) on the component's
// table as the defaults file holds it, and shows which rule fired and why each rule
// before it did not. No framework and no network.
(function () {
  "use strict";

  var section = document.getElementById("simulate");
  var data = document.getElementById("kovra-component");
  var textarea = document.getElementById("sim-values");
  var output = document.getElementById("sim-result");
  if (!section || !data || !textarea || !output || typeof KovraSimulator === "undefined") {
    return;  // no simulator in this report, or a component too large for the page
  }
  var component = JSON.parse(data.textContent);
  var tableBytes = decodeBase64(component.table64);
  var inputs = Array.prototype.slice.call(section.querySelectorAll("input[data-parameter]"));
  var outcomeClasses = ["fired", "outcome-false", "outcome-no-value", "outcome-no-left-operand",
    "outcome-no-right-operand", "outcome-unreadable-operand", "outcome-blank-alone",
    "outcome-no-result-number", "outcome-not-read"];

  function decodeBase64(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) {
      bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
  }

  // A number as the library reads one is written bare; BLANK stays the blank value;
  // anything else is a string, in double quotes.
  function valueText(value) {
    var trimmed = value.trim();
    if (/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed) || trimmed === "BLANK") {
      return trimmed;
    }
    return "\"" + value + "\"";
  }

  // Each input's name as the page shows it, so that the values text reads as the page
  // does; where the page could not show a byte (U+FFFD), the name as the component's
  // data gives it, one character a byte (the inputs stand in the parameters' order).
  function composeValues() {
    var pieces = [];
    inputs.forEach(function (input, index) {
      var name = input.getAttribute("data-parameter");
      if (name.indexOf("\uFFFD") >= 0 && component.parameters[index] !== undefined) {
        name = component.parameters[index];
      }
      if (input.value.trim() !== "") {
        pieces.push(name + "=" + valueText(input.value));
      }
    });
    return pieces.join(", ");
  }

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) {
      node.className = className;
    }
    if (text !== undefined) {
      node.textContent = text;  // never markup: names and values are the file's text
    }
    return node;
  }

  function ruleRow(rule) {
    return document.querySelector("tr.rule[data-rule=\"" + rule + "\"]");
  }

  // "rule 3", linked to its row where this page shows it.
  function ruleName(rule) {
    var name = "rule " + (rule + 1);
    var row = ruleRow(rule);
    if (!row || !row.id) {
      return element("span", null, name);
    }
    var link = element("a", null, name);
    link.href = "#" + row.id;
    return link;
  }

  var valueStates = {
    "not-found": "is not in the values text",
    "other-case": "is assigned only in another letter case",
    "no-assignment": "is named without \"=\"",
    "empty": "has nothing after \"=\"",
    "unterminated": "is a string without its closing double quote",
    "no-name": "is the parameter [] without a name"
  };

  function describeValue(value) {
    var name = value.name ? value.name : "[]";
    var why = valueStates[value.state] || "has no usable value";
    if (value.state === "other-case" && value.assignedName) {
      why += " (" + value.assignedName + ")";
    }
    return name + " " + why;
  }

  function why(result, tried) {
    var at = tried.cause ? " at " + tried.cause : "";
    switch (tried.outcome) {
      case "false":
        return "does not hold";
      case "no-value":
        return "cannot be evaluated: " +
          (tried.value >= 0 ? describeValue(result.values[tried.value]) : "a parameter has no value") +
          (tried.couldHold ? "; with a value it could hold" : "");
      case "no-left-operand":
        return "cannot be evaluated: an operator without its left operand" + at;
      case "no-right-operand":
        return "cannot be evaluated: an operator without its right operand" + at;
      case "unreadable-operand":
        return "cannot be evaluated: an operand whose quote or square bracket is not closed" + at;
      case "blank-alone":
        return "cannot be evaluated: a blank value where a number is needed" + at;
      case "no-result-number":
        return "cannot be evaluated: a number equal to the no-result value" + at;
      default:
        return "cannot be evaluated: the condition could not be read";
    }
  }

  // Values the rules read otherwise than written, and names no rule asks for.
  function warnings(result) {
    var list = [];
    result.values.forEach(function (value) {
      if (value.state === "bare-word") {
        list.push(value.name + ": the bare word " + value.written + " reads as the number 0; a string needs double quotes");
      } else if (value.state === "number-with-text") {
        list.push(value.name + ": only the number at the start of " + value.written + " is read");
      }
    });
    result.assignments.forEach(function (assignment) {
      if (assignment.state === "unknown") {
        list.push(assignment.name + " is not a parameter of " + result.component);
      } else if (assignment.state === "other-case") {
        list.push(assignment.name + " differs in letter case from the parameter the rules ask for");
      } else if (assignment.state === "no-equals") {
        list.push(assignment.text + " has no \"=\"");
      }
    });
    return list;
  }

  // What each parameter the rules use received, as the library read it.
  function received(result) {
    return "values received: " + result.values.map(function (value) {
      var name = value.name ? value.name : "[]";
      if (value.kind === "number") {
        return name + " = " + value.number;
      }
      if (value.kind === "string") {
        return name + " = \"" + value.string + "\"";
      }
      return name + (value.kind === "blank" ? " = BLANK" : ": no value");
    }).join(", ");
  }

  function markRows(result) {
    Array.prototype.forEach.call(document.querySelectorAll("tr.rule"), function (row) {
      outcomeClasses.forEach(function (c) { row.classList.remove(c); });
    });
    result.rules.forEach(function (tried, index) {
      var row = ruleRow(index);
      if (row) {
        row.classList.add(index === result.rule ? "fired" : "outcome-" + tried.outcome);
      }
    });
  }

  function show(result) {
    output.textContent = "";
    if (result.error) {
      output.setAttribute("data-status", "error");
      output.setAttribute("data-rule", "-1");
      output.setAttribute("data-file", "");
      output.appendChild(element("p", "sim-error", "The library cannot simulate this component: " + result.detail));
      return;
    }
    output.setAttribute("data-status", result.status);
    output.setAttribute("data-rule", String(result.rule));
    output.setAttribute("data-file", result.rule >= 0 && result.file !== null ? result.file : "");
    var headline = element("p", "sim-pick");
    if (result.rule >= 0) {
      headline.appendChild(ruleName(result.rule));
      headline.appendChild(document.createTextNode(" fires: " +
        (result.file !== null ? result.file : "(no drawing file)")));
    } else {
      headline.textContent = result.status === "no-values" ? "No values given: no rule is tried." : "No rule holds.";
    }
    output.appendChild(headline);
    if (result.values.length) {
      output.appendChild(element("p", "sim-received", received(result)));
    }
    var notes = warnings(result);
    if (notes.length) {
      var warningList = element("ul", "sim-warnings");
      notes.forEach(function (note) { warningList.appendChild(element("li", null, "warning: " + note)); });
      output.appendChild(warningList);
    }
    var list = element("ul", "sim-rules");
    result.rules.forEach(function (tried, index) {
      if (index !== result.rule) {
        var item = element("li", "outcome-" + tried.outcome);
        item.appendChild(ruleName(index));
        item.appendChild(document.createTextNode(" " + why(result, tried)));
        list.appendChild(item);
      }
    });
    if (list.firstChild) {
      output.appendChild(list);
    }
    markRows(result);
  }

  KovraSimulator.load().then(function (simulator) {
    function run() {
      var result;
      try {
        result = simulator.pick(tableBytes, component.name, textarea.value, {utf8: component.utf8});
      } catch (error) {
        // The library stops only when it runs out of memory.
        result = {error: "the simulator stopped", detail: String(error)};
      }
      show(result);
    }
    inputs.forEach(function (input) {
      input.addEventListener("input", function () {
        textarea.value = composeValues();
        run();
      });
    });
    textarea.addEventListener("input", run);
    if (!textarea.value) {
      textarea.value = composeValues();
    }
    run();
  }, function (error) {
    output.setAttribute("data-status", "error");
    output.textContent = "The simulator did not load: " + error;
  });
})();
