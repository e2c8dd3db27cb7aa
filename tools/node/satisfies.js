// Tells whether this Node.js is in the range a package.json's engines.node
// states. Plain old syntax on purpose: it must run on any Node a machine may
// have, however old, to say that it is too old.
//   node satisfies.js <package.json> [version]   exit 0 in range, 1 outside, 2 unreadable
// The version is this Node.js's unless given.
// Prints the range on standard output. Understands the comparators used in
// engines fields: ^ ~ >= > <= < = and plain versions, joined by spaces (and)
// and || (or).
var fs = require('fs');

function parse(text) {
  var m = /^v?(\d+)(?:\.(\d+|x|\*))?(?:\.(\d+|x|\*))?$/.exec(text);
  if (!m) return null;
  var part = function (s) { return s === undefined || s === 'x' || s === '*' ? null : Number(s); };
  return [Number(m[1]), part(m[2]), part(m[3])];
}

function compare(a, b) {
  for (var i = 0; i < 3; i++) {
    var x = a[i] || 0, y = b[i] || 0;
    if (x !== y) return x < y ? -1 : 1;
  }
  return 0;
}

// One comparator as a list of [operator, version] bounds, all of which must hold.
function bounds(token) {
  var m = /^(\^|~|>=|<=|>|<|=)?(.*)$/.exec(token);
  var op = m[1] || '=';
  var v = parse(m[2]);
  if (!v) throw new Error('cannot read the version in "' + token + '"');
  var lower = [v[0], v[1] || 0, v[2] || 0];
  if (op === '^') {
    var upper = v[0] > 0 || v[1] === null ? [v[0] + 1, 0, 0]
      : v[1] > 0 || v[2] === null ? [0, v[1] + 1, 0] : [0, 0, v[2] + 1];
    return [['>=', lower], ['<', upper]];
  }
  if (op === '~' || (op === '=' && (v[1] === null || v[2] === null))) {
    var next = v[1] === null ? [v[0] + 1, 0, 0] : [v[0], v[1] + 1, 0];
    if (op === '=' && v[1] !== null && v[2] !== null) return [['=', lower]];
    return [['>=', lower], ['<', next]];
  }
  return [[op, lower]];
}

function holds(version, bound) {
  var c = compare(version, bound[1]);
  switch (bound[0]) {
    case '>=': return c >= 0;
    case '>': return c > 0;
    case '<=': return c <= 0;
    case '<': return c < 0;
    default: return c === 0;
  }
}

function satisfies(version, range) {
  return range.split('||').some(function (alternative) {
    var tokens = alternative.trim().replace(/(\^|~|>=|<=|>|<|=)\s+/g, '$1').split(/\s+/);
    return tokens.every(function (token) {
      return token === '' || token === '*' || bounds(token).every(function (b) { return holds(version, b); });
    });
  });
}

if (require.main !== module) {
  module.exports = { satisfies: satisfies, parse: parse };
} else {
  var range;
  try {
    range = JSON.parse(fs.readFileSync(process.argv[2], 'utf8')).engines.node;
    if (typeof range !== 'string') throw new Error('no engines.node field');
    process.stdout.write(range + '\n');
    process.exit(satisfies(parse(process.argv[3] || process.versions.node), range) ? 0 : 1);
  } catch (e) {
    process.stderr.write('satisfies.js: ' + process.argv[2] + ': ' + e.message + '\n');
    process.exit(2);
  }
}
