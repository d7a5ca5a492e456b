// The other side of bench_regexp_node: node's own time for one pass of a pattern over the
// records, timed inside node. The first line of standard input is {records} as JSON; each
// later line is a pattern as a JSON string, answered by one line {ms, found}: the
// milliseconds of a pass over every record (each record's fields tested in order until one
// matches) and how many records matched. A pattern's first pass warms it and is not timed.
'use strict';
const {performance} = require('perf_hooks');
const readline = require('readline');
let records = null;
const warm = new Map();
const pass = (regExp) => {
    let found = 0;
    for (const fields of records) {
        if (fields.some((field) => regExp.test(field)))
            ++found;
    }
    return found;
};
readline.createInterface({input: process.stdin}).on('line', (line) => {
    if (records === null) {
        records = JSON.parse(line).records;
        process.stdout.write('{}\n');
        return;
    }
    const pattern = JSON.parse(line);
    if (!warm.has(pattern)) {
        warm.set(pattern, new RegExp(pattern));
        pass(warm.get(pattern));
    }
    const regExp = warm.get(pattern);
    const start = performance.now();
    const found = pass(regExp);
    const ms = performance.now() - start;
    process.stdout.write(JSON.stringify({ms, found}) + '\n');
});
