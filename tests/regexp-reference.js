// The reference for tst_regexp: JavaScript's own answers. Reads {patterns, fields} as
// JSON from standard input, every text as an array of UTF-16 code units (so lone
// surrogates survive), and writes one answer per pattern: whether new RegExp(pattern)
// throws a SyntaxError and, if not, test() on each field.
'use strict';
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
// In pieces: one call with every unit as an argument overflows the stack on a long text.
const text = (units) => {
  let result = '';
  for (let i = 0; i < units.length; i += 8192)
    result += String.fromCharCode(...units.slice(i, i + 8192));
  return result;
};
const fields = input.fields.map(text);
const answers = input.patterns.map((units) => {
  let regExp;
  try {
    regExp = new RegExp(text(units));
  } catch (error) {
    if (!(error instanceof SyntaxError)) throw error;
    return { valid: false, error: error.message };
  }
  return { valid: true, matches: fields.map((field) => regExp.test(field)) };
});
process.stdout.write(JSON.stringify(answers));
