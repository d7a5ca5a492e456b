// The reference for tst_search: what a JavaScript list would show. Reads {patterns,
// records} as JSON from standard input, each pattern and each of a record's searched
// fields an array of UTF-16 code units (so lone surrogates survive), and writes for each
// pattern the places of the records in which the lower-cased pattern is found in a
// lower-cased field, or null when the pattern is not a valid one.
'use strict';
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
// In pieces: one call with every unit as an argument overflows the stack on a long text.
const text = (units) => {
    let result = '';
    for (let i = 0; i < units.length; i += 8192)
        result += String.fromCharCode(...units.slice(i, i + 8192));
    return result;
};
const records = input.records.map((fields) => fields.map((field) => text(field).toLowerCase()));
const answers = input.patterns.map((pattern) => {
    let regExp;
    try {
        regExp = new RegExp(text(pattern).toLowerCase());
    } catch (error) {
        if (!(error instanceof SyntaxError))
            throw error;
        return null;
    }
    const found = [];
    records.forEach((fields, i) => {
        if (fields.some((field) => regExp.test(field)))
            found.push(i);
    });
    return found;
});
process.stdout.write(JSON.stringify(answers));
