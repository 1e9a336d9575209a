// Stands in for kovra-simulator.js, which the report copies byte for byte.
var KovraSimulator = { load: function () { return Promise.reject(new Error("a stand-in")); } };
