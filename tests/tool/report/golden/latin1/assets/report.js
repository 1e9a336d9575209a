// kovra report: the filter box, sortable columns and keyboard navigation of the
// pages. No framework and no network; the pages read well without it.
(function () {
  "use strict";

  function rowsOf(table) {
    return table && table.tBodies.length ? Array.prototype.slice.call(table.tBodies[0].rows) : [];
  }

  function visibleRows(table) {
    return rowsOf(table).filter(function (row) { return !row.hidden; });
  }

  // The filter box: rows whose text holds every word typed, letter case aside.
  function setUpFilter(input, table) {
    var shown = document.querySelector(".shown");
    function apply() {
      var words = input.value.toLowerCase().split(/\s+/).filter(Boolean);
      var count = 0;
      rowsOf(table).forEach(function (row) {
        var text = row.textContent.toLowerCase();
        var match = words.every(function (w) { return text.indexOf(w) >= 0; });
        row.hidden = !match;
        count += match ? 1 : 0;
      });
      if (shown) {
        shown.textContent = words.length ? count + " shown" : "";
      }
    }
    input.addEventListener("input", apply);
    apply();
  }

  // Sortable columns: a click (or Enter) on a heading sorts by it, again the other way.
  function setUpSorting(table) {
    var heads = table.tHead ? table.tHead.rows[0].cells : [];
    Array.prototype.forEach.call(heads, function (th, column) {
      var kind = th.getAttribute("data-sort");
      if (!kind) {
        return;
      }
      th.tabIndex = 0;
      function sort() {
        var ascending = th.getAttribute("aria-sort") !== "ascending";
        Array.prototype.forEach.call(heads, function (h) { h.removeAttribute("aria-sort"); });
        th.setAttribute("aria-sort", ascending ? "ascending" : "descending");
        var keyed = rowsOf(table).map(function (row, index) {
          var cell = row.cells[column];
          var text = cell ? (cell.getAttribute("data-value") || cell.textContent) : "";
          return { row: row, index: index, key: kind === "number" ? parseFloat(text) || 0 : text.toLowerCase() };
        });
        keyed.sort(function (a, b) {
          var order = a.key < b.key ? -1 : a.key > b.key ? 1 : a.index - b.index;
          return ascending ? order : -order;
        });
        var body = table.tBodies[0];
        keyed.forEach(function (k) { body.appendChild(k.row); });
      }
      th.addEventListener("click", sort);
      th.addEventListener("keydown", function (e) {
        if (e.key === "Enter" || e.key === " ") {
          e.preventDefault();
          sort();
        }
      });
    });
  }

  // Keyboard: j / k or the arrow keys move through the rows, Enter follows the row's
  // link, "/" goes to the filter box, Escape leaves it.
  function setUpKeys(table, filter) {
    var current = null;
    function focus(row) {
      if (current) {
        current.classList.remove("focused");
      }
      current = row;
      if (row) {
        row.classList.add("focused");
        row.tabIndex = -1;
        row.focus();
      }
    }
    document.addEventListener("keydown", function (e) {
      var target = e.target;
      var typing = target && (target.tagName === "INPUT" || target.tagName === "TEXTAREA");
      if (typing) {
        if (e.key === "Escape" || (e.key === "ArrowDown" && target === filter)) {
          e.preventDefault();
          target.blur();
          focus(visibleRows(table)[0] || null);
        }
        return;
      }
      if (e.altKey || e.ctrlKey || e.metaKey) {
        return;
      }
      var rows = visibleRows(table);
      var at = current ? rows.indexOf(current) : -1;
      if (e.key === "/" && filter) {
        e.preventDefault();
        filter.focus();
      } else if (e.key === "j" || e.key === "ArrowDown") {
        e.preventDefault();
        focus(rows[Math.min(at + 1, rows.length - 1)] || null);
      } else if (e.key === "k" || e.key === "ArrowUp") {
        e.preventDefault();
        focus(rows[Math.max(at - 1, 0)] || null);
      } else if (e.key === "Enter" && current) {
        var link = current.querySelector("a[href]");
        if (link) {
          e.preventDefault();
          link.click();
        }
      }
    });
  }

  var table = document.getElementById("components") || document.querySelector("table.decision");
  var filter = document.getElementById("filter");
  if (table && filter) {
    setUpFilter(filter, table);
  }
  if (table) {
    setUpSorting(table);
    setUpKeys(table, filter);
  }
})();
