// The reference for tst_search: what a JavaScript list would show. Reads {patterns,
// records} as JSON from standard input, each record a list of its searched fields, and
// writes for each pattern the places of the records in which the lower-cased pattern is
// found in a lower-cased field, or null when the pattern is not a valid one.
'use strict';
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const records = input.records.map((fields) => fields.map((field) => field.toLowerCase()));
const answers = input.patterns.map((pattern) => {
    let regExp;
    try {
        regExp = new RegExp(pattern.toLowerCase());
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
