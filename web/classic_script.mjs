// Turns an ES module that exports one name into a classic script that sets that name on
// window, its own names kept inside a function:
//   node classic_script.mjs MODULE SCRIPT NAME
import fs from 'node:fs';

const [from, to, name] = process.argv.slice(2);
const source = fs.readFileSync(from, 'utf8').replace(/\n\/\/# sourceMappingURL=.*\n?$/, '\n');
const exported = new RegExp(`export\\s*\\{\\s*([\\w$]+) as ${name}\\s*\\};?\\s*$`);
const match = source.match(exported);
if (!match || /^\s*(import|export)\b/m.test(source.slice(0, match.index).replace(/\/\*[\s\S]*?\*\//g, ''))) {
  console.error(`classic_script.mjs: ${from} does not end in one export of ${name} alone`);
  process.exit(1);
}
fs.writeFileSync(to, `(function() {\n'use strict';\n${source.slice(0, match.index)}\n` +
                     `window.${name} = ${match[1]};\n})();\n`);
