'use strict';
// vorlix: a Node backend for the vorlix launcher. See README.md and docs/protocol.md.
const { App, launch, winePath } = require('./lib/app');
const wire = require('./lib/wire');

module.exports = { App, launch, winePath, wire, parseEvent: wire.parseEvent };
