// Runs the official glTF validator over every .glb under a folder and
// fails when any file has an error or a warning (infos and hints pass).
//   node ValidateSampleMeshes.js <validator module folder> <content folder>
'use strict';
const fs = require('fs');
const path = require('path');

const [moduleFolder, contentFolder] = process.argv.slice(2);
const validator = require(path.resolve(moduleFolder));

function glbFiles(folder) {
  const found = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory())
      found.push(...glbFiles(file));
    else if (entry.isFile() && entry.name.endsWith('.glb'))
      found.push(file);
  }
  return found.sort();
}

(async () => {
  const files = glbFiles(contentFolder);
  let failed = 0;
  for (const file of files) {
    const name = path.relative(contentFolder, file);
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), { uri: name, maxIssues: 20 });
    const issues = report.issues;
    if (issues.numErrors === 0 && issues.numWarnings === 0)
      continue;
    ++failed;
    console.log(`${name}: ${issues.numErrors} error(s), ${issues.numWarnings} warning(s)`);
    for (const message of issues.messages.filter((m) => m.severity <= 1))
      console.log(`  ${message.code} ${message.pointer || ''}: ${message.message}`);
  }
  console.log(`${files.length - failed} of ${files.length} .glb files are clean`);
  process.exitCode = files.length === 0 || failed > 0 ? 1 : 0;
})().catch((error) => {
  console.log(`the validator failed: ${error}`);
  process.exitCode = 1;
});
